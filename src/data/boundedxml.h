#pragma once

#include <QIODevice>
#include <QString>

// XML from an untrusted file on its way into QXmlStreamReader, which keeps a whole token (a text,
// a tag, a comment) and every open element in memory: this device passes the bytes through and
// stops at the first token longer than `maxToken` bytes, at nesting deeper than `maxDepth`, past
// `maxElements` elements (counted over every device that shares the limits: parsing time goes by
// elements more than by bytes), and at a document type declaration (no part of a workbook has one,
// and its internal subset would be held as one token). What it stopped for is in failure(); the
// reader then sees the data end.
class BoundedXmlDevice : public QIODevice
{
public:
    struct Limits
    {
        qint64 maxToken;
        int maxDepth;
        qint64 maxElements;
        qint64 elements = 0;
    };

    BoundedXmlDevice(QIODevice* source, Limits& limits);

    bool isSequential() const override { return true; }
    // Empty while the data passed the checks.
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State { Text, Open, Bang, Tag, Quoted, Comment, CData, Instruction };

    bool scan(const char* data, qint64 size);
    bool fail(const QString& failure);
    void startToken(State state);

    QIODevice* m_source;
    Limits& m_limits;
    State m_state = State::Text;
    qint64 m_run = 0; // bytes of the current token
    int m_depth = 0;
    char m_quote = 0;
    bool m_endTag = false;
    char m_last[2] = { 0, 0 }; // the two bytes before this one, for "-->", "]]>", "?>" and "/>"
    QByteArray m_bang; // what follows "<!" until it tells a comment from CDATA
    QString m_failure;
};
