#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The entries of a zip archive held in memory, unpacked with limits. Nothing an entry says about
// its size is trusted: the bytes inflation actually produces are counted against a cap shared by
// every entry opened, and an entry that inflates to more than its recorded size stops there. Qt's
// own zip reader allocates what the header states and grows with whatever inflates, so one hostile
// entry could take gigabytes.
class ZipArchive
{
public:
    // Why an archive or one of its entries cannot be read, in Chinese; `entry` is empty when the
    // archive as a whole is at fault.
    struct Failure
    {
        enum Kind {
            Damaged, // the archive's own structures or an entry's data are broken
            TooLarge, // an entry, or all entries opened together, unpack to more than the cap
            Cancelled,
        };
        Kind kind = Damaged;
        QString entry;
        QString reason;
    };

    struct Entry
    {
        QString name;
        quint16 method = 0; // 0 stored, 8 deflated
        quint16 flags = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0; // as recorded; checked while unpacking
        quint32 localHeader = 0;
    };

    // Reads the central directory; throws Failure. `bytes` must outlive the archive.
    // `maxUnpacked` caps the bytes all entries opened from it may produce together.
    ZipArchive(QByteArrayView bytes, qint64 maxUnpacked);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const QList<Entry>& entries() const { return m_entries; }
    // Part names of a package compare without regard to ASCII case.
    const Entry* find(const QString& name) const;

    // The entry as a device that inflates as it is read, a few kilobytes at a time. A failure ends
    // the data early (read() returns what came before it) and is kept in failure(); the caller asks
    // for it once its reading is done. `cancelled` is asked before each block.
    std::unique_ptr<QIODevice> open(const Entry& entry, const std::function<bool()>& cancelled = {});
    // The failure of the last device opened, if any.
    const Failure* failure() const { return m_failure.get(); }

    qint64 unpacked() const { return m_unpacked; }
    qint64 maxUnpacked() const { return m_maxUnpacked; }

private:
    class EntryDevice;
    friend class EntryDevice;

    QByteArrayView m_bytes;
    QList<Entry> m_entries;
    qint64 m_maxUnpacked;
    qint64 m_unpacked = 0;
    std::unique_ptr<Failure> m_failure;
};
