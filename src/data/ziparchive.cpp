/*
 * Reads entries out of a zip archive held in memory, trusting no recorded size or position until
 * it is checked against the bytes. The constructor finds the end record and turns the central
 * directory into a list of entries; find picks one by name, and open checks its local header and
 * hands back a sequential device that unpacks as it is read. Trouble in the constructor or in open
 * is thrown, while trouble during reading ends the device and is kept in m_failure, so that has to
 * be looked at once reading stops. The devices share the archive's running total of unpacked bytes
 * and work on its view, so both the archive and the bytes must outlive them.
 */
#include "ziparchive.h"

#include <QtEndian>

#include <zlib.h>

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
constexpr qsizetype EndSize = 22;
constexpr qsizetype CentralSize = 46;
constexpr qsizetype LocalSize = 30;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
constexpr quint16 FlagEncrypted = 0x0001;
constexpr quint16 FlagUtf8Name = 0x0800;

// Does no bounds check: the caller must know that sizeof(T) bytes exist from `at` on. The position
// need not be aligned.
template<typename T>
T little(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

// An empty `entry` stands for damage to the directory as a whole. The result is thrown by the
// constructor and open, and passed to fail() during a read.
ZipArchive::Failure damaged(const QString& entry, const QString& reason)
{
    return { ZipArchive::Failure::Damaged, entry, reason };
}

// Rounded to whole megabytes for messages, so 300 KB reads as "0".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0);
}

} // namespace

// Inflates straight into the reader's buffer; at most the recorded size plus one byte is ever
// asked of zlib, so a lie about the size shows at its first extra byte.
class ZipArchive::EntryDevice : public QIODevice
{
public:
    EntryDevice(ZipArchive& archive, const Entry& entry, QByteArrayView data, std::function<bool()> cancelled)
        : m_archive(archive)
        , m_entry(entry)
        , m_data(data)
        , m_cancelled(std::move(cancelled))
    {
        if (m_entry.method == MethodDeflated) {
            // zlib's input pointer is not const, hence the cast; inflate only reads through it.
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data.data()));
            m_stream.avail_in = uInt(m_data.size());
            // Negative window bits mean raw deflate data, as zip stores it, without zlib's own
            // header and checksum. That is why size and CRC are checked in finish().
            if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
                throw damaged(m_entry.name, QStringLiteral("无法解压 %1").arg(m_entry.name));
            m_inflating = true;
        }
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    ~EntryDevice() override
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // After the end or a failure each read gives -1; a read of no bytes gives 0, which is not
        // the end.
        if (m_done || maxSize <= 0)
            return m_done ? -1 : 0;
        if (m_cancelled && m_cancelled()) {
            fail({ Failure::Cancelled, m_entry.name, QString() });
            return -1;
        }
        // One byte past the recorded size is enough to catch an entry that inflates to more.
        const qint64 wanted = std::min<qint64>(maxSize, qint64(m_entry.size) - m_produced + 1);
        qint64 got = 0;
        if (m_entry.method == MethodStored) {
            got = std::min<qint64>(wanted, m_data.size() - m_produced);
            std::copy_n(m_data.data() + m_produced, got, data);
        } else {
            got = inflateInto(data, wanted);
            if (got < 0)
                return -1;
        }
        // Must come before finish(), which compares the totals that count() brings up to date.
        if (!count(data, got))
            return -1;
        // A deflated entry is checked in the read that meets its stream end, a stored one only in
        // the read after its last byte: with 5 bytes stored, a large read gives 5, and the next
        // wants 1, gets 0 and checks. So read until -1 and then look at m_failure, since the last
        // bytes are handed over even when the check fails.
        if (got == 0 || m_finished)
            finish();
        return got > 0 ? got : -1;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 inflateInto(char* data, qint64 wanted)
    {
        m_stream.next_out = reinterpret_cast<Bytef*>(data);
        // avail_out is 32 bits wide; a wanted count of 4,294,967,296 would wrap to 0 without the
        // limit.
        m_stream.avail_out = uInt(std::min<qint64>(wanted, 1 << 30));
        // A block header can use input without giving output: go on until something comes out.
        qint64 got = 0;
        while (got == 0 && !m_finished) {
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            got = qint64(m_stream.next_out - reinterpret_cast<Bytef*>(data));
            if (result == Z_STREAM_END) {
                m_finished = true;
            } else if (result == Z_BUF_ERROR || (result == Z_OK && got == 0 && m_stream.avail_in == 0)) {
                // No output and no input left before the stream's end means that the data stops
                // midway.
                fail(damaged(m_entry.name, QStringLiteral("%1 的压缩数据不完整").arg(m_entry.name)));
                return -1;
            } else if (result != Z_OK) {
                fail(damaged(m_entry.name, QStringLiteral("%1 的压缩数据已损坏").arg(m_entry.name)));
                return -1;
            }
        }
        return got;
    }

    // Counts what came out against the entry's recorded size and the archive's cap.
    bool count(const char* data, qint64 got)
    {
        // The total in the archive runs across all devices, so reading an entry twice counts it
        // twice.
        m_produced += got;
        m_archive.m_unpacked += got;
        if (m_produced > qint64(m_entry.size)) {
            fail({ Failure::TooLarge, m_entry.name,
                QStringLiteral("%1 太大（解压后超过它在 zip 目录中记录的 %2 字节）").arg(m_entry.name).arg(m_entry.size) });
            return false;
        }
        // open() has already held the recorded size against the rest of the cap, so an entry
        // within its size gets here only when another device was read in the meantime.
        if (m_archive.m_unpacked > m_archive.m_maxUnpacked) {
            fail({ Failure::TooLarge, m_entry.name,
                QStringLiteral("%1 太大（解压后超过 %2 MB）").arg(m_entry.name, megabytes(m_archive.m_maxUnpacked)) });
            return false;
        }
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(got));
        return true;
    }

    // count() has refused anything longer, so a size that differs here is too short. The CRC is
    // compared only once the length is right.
    void finish()
    {
        m_done = true;
        if (m_produced != qint64(m_entry.size))
            fail(damaged(m_entry.name,
                QStringLiteral("%1 解压后有 %2 字节，与 zip 目录中记录的 %3 字节不符").arg(m_entry.name).arg(m_produced).arg(m_entry.size)));
        else if (m_crc != m_entry.crc)
            fail(damaged(m_entry.name, QStringLiteral("%1 的校验和不符，文件已损坏").arg(m_entry.name)));
    }

    void fail(const Failure& failure)
    {
        m_done = true;
        // The first failure is kept, as it is the cause; later ones may only follow from it.
        if (!m_archive.m_failure)
            m_archive.m_failure = std::make_unique<Failure>(failure);
    }

    ZipArchive& m_archive;
    Entry m_entry;
    QByteArrayView m_data;
    std::function<bool()> m_cancelled;
    z_stream m_stream {};
    bool m_inflating = false;
    bool m_finished = false;
    bool m_done = false;
    qint64 m_produced = 0;
    // zlib's starting value for a running CRC, which count() carries on block by block.
    uLong m_crc = crc32(0, nullptr, 0);
};

ZipArchive::ZipArchive(QByteArrayView bytes, qint64 maxUnpacked)
    : m_bytes(bytes)
    , m_maxUnpacked(maxUnpacked)
{
    // The end record sits in the last 22 bytes, or before a comment of up to 64 KB.
    qsizetype end = -1;
    // Searched from the back; with fewer than 22 bytes the loop never runs and the file is refused
    // below.
    for (qsizetype at = bytes.size() - EndSize; at >= 0 && at >= bytes.size() - EndSize - 0xFFFF; --at) {
        if (little<quint32>(bytes, at) == EndSignature) {
            end = at;
            break;
        }
    }
    if (end < 0)
        throw damaged(QString(), QStringLiteral("找不到 zip 目录，文件不完整或不是 zip 文件"));
    const quint16 disk = little<quint16>(bytes, end + 4);
    const quint16 directoryDisk = little<quint16>(bytes, end + 6);
    const quint16 count = little<quint16>(bytes, end + 10);
    const quint32 directorySize = little<quint32>(bytes, end + 12);
    const quint32 directoryOffset = little<quint32>(bytes, end + 16);
    if (disk != 0 || directoryDisk != 0)
        throw damaged(QString(), QStringLiteral("分卷 zip 文件无法读取"));
    // These highest values mark that the real ones are in ZIP64 records.
    if (count == 0xFFFF || directoryOffset == 0xFFFFFFFF)
        throw damaged(QString(), QStringLiteral("使用了 ZIP64 格式，工作簿不会用到它"));
    // Added in 64 bits so that two large 32-bit values cannot wrap round and pass. The directory
    // must end before the end record.
    if (qint64(directoryOffset) + directorySize > end)
        throw damaged(QString(), QStringLiteral("zip 目录的位置超出文件范围，文件不完整或已损坏"));

    const qsizetype directoryEnd = qsizetype(directoryOffset) + directorySize;
    qsizetype at = directoryOffset;
    for (int k = 0; k < count; ++k) {
        if (at + CentralSize > directoryEnd || little<quint32>(bytes, at) != CentralSignature)
            throw damaged(QString(), QStringLiteral("zip 目录已损坏（第 %1 项）").arg(k + 1));
        Entry entry;
        entry.flags = little<quint16>(bytes, at + 8);
        entry.method = little<quint16>(bytes, at + 10);
        entry.crc = little<quint32>(bytes, at + 16);
        entry.compressedSize = little<quint32>(bytes, at + 20);
        entry.size = little<quint32>(bytes, at + 24);
        const quint16 nameLength = little<quint16>(bytes, at + 28);
        const quint16 extraLength = little<quint16>(bytes, at + 30);
        const quint16 commentLength = little<quint16>(bytes, at + 32);
        entry.localHeader = little<quint32>(bytes, at + 42);
        // The record's fixed part is followed by name, extra field and comment: a 15-byte name
        // alone puts the next record 46 + 15 = 61 bytes on. Checked before the name is sliced out.
        const qsizetype next = at + CentralSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            throw damaged(QString(), QStringLiteral("zip 目录已损坏（第 %1 项）").arg(k + 1));
        const QByteArrayView name = bytes.sliced(at + CentralSize, nameLength);
        entry.name = entry.flags & FlagUtf8Name ? QString::fromUtf8(name) : QString::fromLatin1(name);
        m_entries << entry;
        at = next;
    }
}

ZipArchive::~ZipArchive() = default;

// Ignores case, and the first match in directory order wins. The pointer leads into m_entries, so
// it must not outlive the archive.
const ZipArchive::Entry* ZipArchive::find(const QString& name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

std::unique_ptr<QIODevice> ZipArchive::open(const Entry& entry, const std::function<bool()>& cancelled)
{
    // Forgets the failure of an earlier device, so look at that before opening the next entry.
    m_failure.reset();
    const QString& name = entry.name;
    if (entry.flags & FlagEncrypted)
        throw damaged(name, QStringLiteral("%1 已加密").arg(name));
    if (entry.method != MethodStored && entry.method != MethodDeflated)
        throw damaged(name, QStringLiteral("%1 使用了不支持的压缩方式（%2）").arg(name).arg(entry.method));
    // An honest size over what is left of the cap is refused before anything is unpacked.
    if (qint64(entry.size) > m_maxUnpacked - m_unpacked)
        throw Failure { Failure::TooLarge, name,
            QStringLiteral("%1 太大（解压后 %2 MB，超过 %3 MB）").arg(name, megabytes(entry.size), megabytes(m_maxUnpacked)) };
    const qint64 local = entry.localHeader;
    if (local + LocalSize > m_bytes.size() || little<quint32>(m_bytes, local) != LocalSignature)
        throw damaged(name, QStringLiteral("%1 的文件头不在 zip 目录所记录的位置，文件已损坏").arg(name));
    // Name and extra lengths are taken from the local header, as its extra field may differ in
    // length from the directory's. With the header at 0, an 11-byte name and no extra field, the
    // data starts at 30 + 11 = 41.
    const qint64 start = local + LocalSize + little<quint16>(m_bytes, local + 26) + little<quint16>(m_bytes, local + 28);
    if (start + qint64(entry.compressedSize) > m_bytes.size())
        throw damaged(name,
            QStringLiteral("%1 记录的压缩大小（%2 字节）超出文件末尾，文件不完整或已损坏")
                .arg(name)
                .arg(entry.compressedSize));
    // readData() copies stored bytes by the data's length and relies on both sizes being equal.
    if (entry.method == MethodStored && entry.compressedSize != entry.size)
        throw damaged(name, QStringLiteral("%1 未压缩，但记录的两个大小不同，文件已损坏").arg(name));
    return std::make_unique<EntryDevice>(*this, entry, m_bytes.sliced(start, entry.compressedSize), cancelled);
}
