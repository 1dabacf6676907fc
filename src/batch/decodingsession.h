#pragma once

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QMutex>
#include <memory>

class CodeDatabase;

// One reading of a brand's codes, and of the rules for writing equivalents when they are wanted,
// shared by the worker that decodes a list and the window that shows it. Reading the database
// happens here, on the caller's thread; afterwards nothing touches it. Opening an explanation
// fills the decoder's cache, so every use takes the one lock; the worker holds it for a line.
class DecodingSession
{
public:
    DecodingSession(CodeDatabase& db, int brandId, bool withEquivalents);

    // Runs `use(decoder)` under the lock and gives what it returns.
    template <class Use> auto withDecoder(Use&& use) const
    {
        const QMutexLocker lock(&m_lock);
        return use(m_decoder);
    }

    Decoder::Decoding decode(const QString& designation) const;
    Decoder::LineDecoding decodeLine(const QString& line) const;
    // Empty when the session was made without equivalents.
    Equivalents::Equivalent equivalent(const Decoder::Decoding& decoding, const QString& brand) const;
    bool hasEquivalents() const { return m_finder != nullptr; }
    int brandId() const { return m_brandId; }

private:
    mutable QMutex m_lock;
    int m_brandId = 0;
    Decoder::DesignationDecoder m_decoder;
    std::unique_ptr<Equivalents::EquivalentFinder> m_finder;
};
