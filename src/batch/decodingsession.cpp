/*
 * The decode, decodeLine and equivalent calls each take the session's one mutex before they reach
 * the decoder or the finder, so threads sharing a session run them in turn. A session made without
 * equivalents has a null finder and returns an empty result.
 */
#include "decodingsession.h"

#include "data/codedatabase.h"

DecodingSession::DecodingSession(CodeDatabase& db, int brandId, bool withEquivalents)
    : m_brandId(brandId)
    , m_decoder(db, brandId)
    , m_finder(withEquivalents ? std::make_unique<Equivalents::EquivalentFinder>(db.connection()) : nullptr)
{
}

Decoder::Decoding DecodingSession::decode(const QString& designation) const
{
    const QMutexLocker lock(&m_lock);
    return m_decoder.decode(designation);
}

Decoder::LineDecoding DecodingSession::decodeLine(const QString& line) const
{
    const QMutexLocker lock(&m_lock);
    return m_decoder.decodeLine(line);
}

Equivalents::Equivalent DecodingSession::equivalent(const Decoder::Decoding& decoding, const QString& brand) const
{
    const QMutexLocker lock(&m_lock);
    return m_finder ? m_finder->equivalent(decoding, brand) : Equivalents::Equivalent {};
}
