#include "linelayout.h"

#include "basicdesignation.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initLineResources()
{
    Q_INIT_RESOURCE(lines);
}

namespace Decoder {

namespace {

    struct Lists
    {
        QList<std::pair<QString, QString>> brandNames; // brand, name
        QList<std::pair<QString, QString>> words; // kind, text
    };

    // Rows of a TAB-separated resource without its comment lines and its header.
    QList<QStringList> readRows(const QString& path)
    {
        QList<QStringList> rows;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        bool header = true;
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            if (header) {
                header = false;
                continue;
            }
            rows << line.trimmed().split(u'\t');
        }
        return rows;
    }

    const Lists& lists()
    {
        static const Lists read = [] {
            initLineResources();
            Lists l;
            for (const QStringList& row : readRows(QStringLiteral(":/lines/brandnames.tsv"))) {
                if (row.size() >= 2)
                    l.brandNames.append({ row[0], row[1] });
            }
            for (const QStringList& row : readRows(QStringLiteral(":/lines/words.tsv"))) {
                if (row.size() >= 2)
                    l.words.append({ row[0], row[1] });
            }
            return l;
        }();
        return read;
    }

    enum Role : char { Free, Aside, BrandName, Strange, Cut };

    bool isLatinLetter(QChar c)
    {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }

    bool isLatinAlnum(QChar c)
    {
        return isLatinLetter(c) || (c >= u'0' && c <= u'9');
    }

    bool isAsciiDigit(QChar c)
    {
        return c >= u'0' && c <= u'9';
    }

    // Characters that part the cells of a line and never stand in a designation.
    bool isCut(QChar c)
    {
        if (c.unicode() < 0x80) {
            switch (c.unicode()) {
            case u'\t':
            case u'\r':
            case u'\n':
            case u',':
            case u';':
            case u'|':
            case u'!':
            case u'?':
            case u':':
            case u'"':
            case u'\'':
                return true;
            default:
                return false;
            }
        }
        return QStringView(u"、。“”‘’【】《》「」『』〔〕…").contains(c);
    }

    // Text of the kinds no designation is written in: Chinese, Japanese, Korean.
    bool isWordChar(QChar c)
    {
        if (c.unicode() < 0x80)
            return false;
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return true;
        default:
            return c.unicode() >= 0x3000 && c.unicode() <= 0x303F;
        }
    }

    bool latinText(const QString& text)
    {
        return std::any_of(text.cbegin(), text.cend(), isLatinLetter);
    }

    // Longest first, so 瓦房店 wins over a shorter name inside it.
    void longestFirst(QStringList& list)
    {
        std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    class Marker
    {
    public:
        explicit Marker(const QString& text)
            : text(text)
            , role(text.size(), Free)
        {
        }

        bool free(int start, int end) const
        {
            return std::all_of(role.cbegin() + start, role.cbegin() + end, [](Role r) { return r == Free; });
        }
        void mark(int start, int end, Role r)
        {
            std::fill(role.begin() + start, role.begin() + end, r);
        }
        // Where a Latin name or word stands on its own: nothing Latin touches it on either side.
        bool cleanLeft(int start) const { return start == 0 || !isLatinAlnum(text[start - 1]); }
        bool cleanRight(int end) const { return end >= text.size() || !isLatinAlnum(text[end]); }
        int skipBlanks(int pos) const
        {
            while (pos < text.size() && text[pos] == u' ')
                ++pos;
            return pos;
        }
        int skipBlanksBack(int pos) const
        {
            while (pos > 0 && text[pos - 1] == u' ')
                --pos;
            return pos;
        }

        const QString& text;
        QList<Role> role;
    };

    // `word` at `pos`, letter case ignored; its end, or -1.
    int wordAt(const QString& text, int pos, const QString& word)
    {
        if (pos < 0 || pos + word.size() > text.size())
            return -1;
        // First characters that differ in any letter case end it early: two ASCII ones, or
        // ASCII against Chinese, which has no case.
        if (!word.isEmpty()) {
            const char16_t a = text[pos].unicode(), b = word.front().unicode();
            auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
            auto caseless = [](char16_t c) { return c >= 0x2E80 && c < 0xA000; };
            if ((a < 0x80 && b < 0x80 && lower(a) != lower(b)) || (a < 0x80 && caseless(b)) || (caseless(a) && b < 0x80))
                return -1;
            // Any other two: their case folds, as the comparison below folds them.
            if (a != b && !QChar::isSurrogate(a) && !QChar::isSurrogate(b)
                && QChar::toCaseFolded(char32_t(a)) != QChar::toCaseFolded(char32_t(b)))
                return -1;
        }
        return QStringView(text).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0 ? int(pos + word.size())
                                                                                                 : -1;
    }

} // namespace

QString foldWidth(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x80)
            continue;
        const QChar::Decomposition tag = c.decompositionTag();
        if (tag == QChar::Wide || tag == QChar::Narrow) {
            const QString twin = c.decomposition();
            if (twin.size() == 1)
                c = twin.front();
        }
    }
    return out;
}

LineVocabulary::LineVocabulary(const QStringList& databaseBrands)
{
    const Lists& l = lists();
    // A one-letter name would swallow codes.
    auto add = [this](const QString& text, const QString& brand) {
        const QString name = text.trimmed().toUpper();
        if (name.size() < 2)
            return;
        if (std::all_of(name.cbegin(), name.cend(), isLatinLetter))
            m_letterNames.insert(name, brand);
        else
            m_names << Name { name, brand, latinText(name) };
    };
    for (const QString& brand : databaseBrands)
        add(brand, brand);
    for (const auto& [brand, name] : l.brandNames) {
        // Named, not captured: clang 14 cannot capture a structured binding.
        const QString& wanted = brand;
        const auto held = std::find_if(databaseBrands.cbegin(), databaseBrands.cend(),
            [&wanted](const QString& b) { return b.trimmed().compare(wanted, Qt::CaseInsensitive) == 0; });
        if (held != databaseBrands.cend())
            add(name, *held);
    }
    std::stable_sort(m_names.begin(), m_names.end(), [](const Name& a, const Name& b) { return a.text.size() > b.text.size(); });
    for (const auto& [kind, text] : l.words) {
        if (kind == QLatin1String("word"))
        {
            if (latinText(text))
                m_latinWords.insert(text.toUpper());
            else
                m_words << text;
        }
        else if (kind == QLatin1String("unit"))
            m_units << text;
        else if (kind == QLatin1String("label"))
            m_labels << text;
        else if (kind == QLatin1String("mark"))
            m_marks << text;
    }
    for (QStringList* list : { &m_words, &m_units, &m_labels, &m_marks })
        longestFirst(*list);
}

QString LineVocabulary::brandOf(const QString& name) const
{
    const QString wanted = name.trimmed().toUpper();
    if (const auto it = m_letterNames.constFind(wanted); it != m_letterNames.constEnd())
        return it.value();
    for (const Name& n : m_names) {
        if (n.text == wanted)
            return n.brand;
    }
    return {};
}

LineLayout LineVocabulary::layout(const QString& line) const
{
    LineLayout out;
    Marker m(line);
    const QString& text = line;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        if (isCut(text[i]))
            m.role[i] = Cut;
    }

    // A list mark or a number at the start: "1.", "2)", "(3)", "4、", "①", "•", "-".
    {
        static const QRegularExpression numbering(
            QStringLiteral("^\\s*(?:\\(\\s*\\d{1,3}\\s*\\)|\\d{1,2}\\s*[.)、]|\\d{3}\\s*[)、]|#\\d{1,3}|[\\x{2460}-\\x{249B}])"));
        // A line that starts with a Latin letter or four digits, as most do, cannot match.
        const bool plainStart = n > 0
            && (isLatinLetter(text[0]) || (n >= 4 && std::all_of(text.cbegin(), text.cbegin() + 4, isAsciiDigit)));
        int end = 0;
        bool numbered = false;
        if (!plainStart) {
            const QRegularExpressionMatch match = numbering.match(text);
            numbered = match.hasMatch();
            end = numbered ? int(match.capturedEnd()) : 0;
        }
        if (!numbered) {
            const int at = m.skipBlanks(0);
            for (const QString& mark : m_marks) {
                if (wordAt(text, at, mark) > 0) {
                    end = at + int(mark.size());
                    break;
                }
            }
        }
        if (end > 0)
            m.mark(0, end, Aside);
    }

    // Brand names: Latin ones stand apart or touch digits on one side only (SKF6205, 6308ZZC3NSK).
    // A name of letters alone is a whole run of letters, found by looking the runs up; others
    // (Chinese, "GB/T 272") are searched for.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    auto latinFits = [&](int start, int end) {
        const bool left = m.cleanLeft(start), right = m.cleanRight(end);
        return (left && right) || (left && end < n && isAsciiDigit(text[end]))
            || (right && start > 0 && isAsciiDigit(text[start - 1]));
    };
    QList<LineSpan> runs; // the runs of Latin letters
    for (int i = 0; i < n;) {
        if (!isLatinLetter(text[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && isLatinLetter(text[j]))
            ++j;
        runs << LineSpan { i, j };
        i = j;
    }
    for (const LineSpan& run : runs) {
        if (m_letterNames.contains(text.mid(run.start, run.end - run.start).toUpper()) && latinFits(run.start, run.end)) {
            m.mark(run.start, run.end, BrandName);
            out.brandNames << run;
        }
    }
    for (const Name& name : m_names) {
        if (!name.latin && ascii)
            continue;
        for (qsizetype at = text.indexOf(name.text, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(name.text, at + 1, Qt::CaseInsensitive)) {
            const int start = int(at);
            const int end = start + int(name.text.size());
            if (!m.free(start, end) || (name.latin && !latinFits(start, end)))
                continue;
            m.mark(start, end, BrandName);
            out.brandNames << LineSpan { start, end };
        }
    }

    std::sort(out.brandNames.begin(), out.brandNames.end(),
        [](const LineSpan& a, const LineSpan& b) { return a.start < b.start; });
    out.brands.clear();
    for (const LineSpan& at : out.brandNames) {
        const QString brand = brandOf(text.mid(at.start, at.end - at.start));
        if (!out.brands.contains(brand))
            out.brands << brand;
    }

    // Words: Chinese ones wherever they stand, Latin ones standing alone.
    for (const LineSpan& run : runs) {
        if (m.free(run.start, run.end) && m_latinWords.contains(text.mid(run.start, run.end - run.start).toUpper())
            && m.cleanLeft(run.start) && m.cleanRight(run.end))
            m.mark(run.start, run.end, Aside);
    }
    for (const QString& word : ascii ? QStringList() : m_words) {
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
            const int start = int(at), end = start + int(word.size());
            if (m.free(start, end))
                m.mark(start, end, Aside);
        }
    }

    // Quantities: a number with a unit after it, a multiplier before it (x2, ×50, *10) or a
    // label before it (数量:20).
    for (int a = 0; a < n;) {
        if (!isAsciiDigit(text[a]) || m.role[a] != Free) {
            ++a;
            continue;
        }
        int b = a;
        while (b < n && isAsciiDigit(text[b]))
            ++b;
        int start = -1, end = -1;
        const int after = m.skipBlanks(b);
        for (const QString& unit : m_units) {
            const int unitEnd = wordAt(text, after, unit);
            if (unitEnd > 0 && m.free(after, unitEnd) && (!latinText(unit) || m.cleanRight(unitEnd))) {
                start = a;
                end = unitEnd;
                break;
            }
        }
        const int before = m.skipBlanksBack(a);
        const QChar sign = before > 0 ? text[before - 1] : QChar();
        const bool multiplier = sign == u'×' || sign == u'*'
            || ((sign == u'x' || sign == u'X') && m.cleanLeft(before - 1) && (end > 0 || m.cleanRight(b)));
        if (multiplier && m.role[before - 1] == Free) {
            start = before - 1;
            end = qMax(end, b);
        }
        if (start < 0) {
            for (const QString& label : m_labels) {
                int at = before;
                if (at > 0 && text[at - 1] == u':')
                    at = m.skipBlanksBack(at - 1);
                const int labelStart = at - int(label.size());
                if (wordAt(text, labelStart, label) == at && (!latinText(label) || m.cleanLeft(labelStart))) {
                    start = labelStart;
                    end = b;
                    break;
                }
            }
        }
        if (start >= 0) {
            if (start > 0 && isLatinAlnum(text[start - 1]) && start == a)
                out.gluedQuantity = true;
            m.mark(start, end, Aside);
            a = end;
        } else {
            a = b;
        }
    }

    // Chinese text in no list is set aside too, but said.
    for (int i = 0; i < n;) {
        if (m.role[i] != Free || !isWordChar(text[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && m.role[j] == Free && isWordChar(text[j]))
            ++j;
        // A unit or a label standing alone ("10\t个" in two cells, a header "型号\t数量") is as
        // plain as one beside its number.
        const QString word = text.mid(i, j - i);
        const bool unit = m_units.contains(word) || m_labels.contains(word);
        m.mark(i, j, unit ? Aside : Strange);
        if (!unit)
            out.strangeWords << word;
        i = j;
    }

    // What is left, cut at everything marked: the designations. Leftovers without a letter or
    // digit ("-", "+"), and numbers of one to three digits that are no designation, are set aside.
    auto cellOf = [&](int pos) {
        int s = pos, e = pos;
        while (s > 0 && m.role[s - 1] != Cut)
            --s;
        while (e < n && m.role[e] != Cut)
            ++e;
        return LineSpan { s, e };
    };
    for (int i = 0; i < n;) {
        if (m.role[i] != Free) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && m.role[j] == Free)
            ++j;
        int s = i, e = j;
        while (s < e && text[s].isSpace())
            ++s;
        while (e > s && text[e - 1].isSpace())
            --e;
        const QString piece = text.mid(s, e - s);
        const bool meaningful = std::any_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        const bool smallNumber = piece.size() <= 3
            && std::all_of(piece.cbegin(), piece.cend(), isAsciiDigit) && BasicDesignation::typeOfDigits(piece).isEmpty();
        if (s < e && (!meaningful || smallNumber)) {
            m.mark(s, e, Aside);
        } else if (s < e) {
            out.pieces << LineLayout::Piece { { s, e }, QString() };
        }
        i = j;
    }

    // Each piece is read with the one brand the line names; with several, with the one named
    // nearest before it in its own cell ("SKF 6205-2Z、NSK 6206ZZ"), else nearest after it.
    for (LineLayout::Piece& piece : out.pieces) {
        if (out.brands.size() == 1) {
            piece.brand = out.brands.front();
            continue;
        }
        const LineSpan cell = cellOf(piece.span.start);
        const LineSpan* before = nullptr;
        const LineSpan* after = nullptr;
        for (const LineSpan& at : out.brandNames) {
            if (at.start < cell.start || at.end > cell.end)
                continue;
            if (at.end <= piece.span.start)
                before = &at;
            else if (!after && at.start >= piece.span.end)
                after = &at;
        }
        if (const LineSpan* named = before ? before : after)
            piece.brand = brandOf(text.mid(named->start, named->end - named->start));
    }

    for (int i = 0; i < n;) {
        if (m.role[i] != Aside && m.role[i] != Strange) {
            ++i;
            continue;
        }
        int j = i;
        // Set-aside text parted by blanks only is one stretch ("各 10 个").
        while (j < n && (m.role[j] == Aside || m.role[j] == Strange || (m.role[j] == Free && text[j].isSpace())))
            ++j;
        while (j > i && text[j - 1].isSpace())
            --j;
        out.setAside << LineSpan { i, j };
        i = j;
    }
    return out;
}

} // namespace Decoder
