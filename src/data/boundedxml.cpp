#include "boundedxml.h"

BoundedXmlDevice::BoundedXmlDevice(QIODevice* source, Limits& limits)
    : m_source(source)
    , m_limits(limits)
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 BoundedXmlDevice::readData(char* data, qint64 maxSize)
{
    if (!m_failure.isEmpty())
        return -1;
    const qint64 got = m_source->read(data, maxSize);
    if (got <= 0)
        return got;
    return scan(data, got) ? got : -1;
}

bool BoundedXmlDevice::fail(const QString& failure)
{
    m_failure = failure;
    return false;
}

void BoundedXmlDevice::startToken(State state)
{
    m_state = state;
    m_run = 0;
}

bool BoundedXmlDevice::scan(const char* data, qint64 size)
{
    static const QByteArray CommentStart = QByteArrayLiteral("--");
    static const QByteArray CDataStart = QByteArrayLiteral("[CDATA[");
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (++m_run > m_limits.maxToken)
            return fail(QStringLiteral("有一段内容超过 %1 KB").arg(m_limits.maxToken / 1024));
        switch (m_state) {
        case State::Text:
            if (c == '<')
                startToken(State::Open);
            break;
        case State::Open:
            m_endTag = c == '/';
            m_state = c == '!' ? State::Bang : c == '?' ? State::Instruction : State::Tag;
            m_bang.clear();
            break;
        case State::Bang:
            m_bang += c;
            if (m_bang == CommentStart)
                m_state = State::Comment;
            else if (m_bang == CDataStart)
                m_state = State::CData;
            else if (!CommentStart.startsWith(m_bang) && !CDataStart.startsWith(m_bang))
                return fail(QStringLiteral("含有文档类型声明（DOCTYPE）"));
            break;
        case State::Tag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Quoted;
            } else if (c == '>') {
                if (m_endTag)
                    m_depth = std::max(0, m_depth - 1);
                else if (++m_limits.elements > m_limits.maxElements)
                    return fail(QStringLiteral("的元素超过 %1 个").arg(m_limits.maxElements));
                else if (m_last[1] != '/' && ++m_depth > m_limits.maxDepth)
                    return fail(QStringLiteral("元素嵌套超过 %1 层").arg(m_limits.maxDepth));
                startToken(State::Text);
            }
            break;
        case State::Quoted:
            if (c == m_quote)
                m_state = State::Tag;
            break;
        case State::Comment:
            if (c == '>' && m_last[0] == '-' && m_last[1] == '-')
                startToken(State::Text);
            break;
        case State::CData:
            if (c == '>' && m_last[0] == ']' && m_last[1] == ']')
                startToken(State::Text);
            break;
        case State::Instruction:
            if (c == '>' && m_last[1] == '?')
                startToken(State::Text);
            break;
        }
        m_last[0] = m_last[1];
        m_last[1] = c;
    }
    return true;
}
