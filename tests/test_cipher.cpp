/*
 * Checks the path from key text and stored hex to readable explanations: code page conversion, key
 * bytes, AES block decryption, padding removal, choice of text encoding and finally the opening of
 * protected texts. The early tests feed fixed bytes to one step at a time, with OpenSSL as an
 * independent encryptor where exact plaintext blocks are needed. The later ones make random key
 * material, wrap it into DeploymentSettings and read texts back through those settings, so the
 * steps are tested together. No state is shared between test functions; each builds its own
 * cipher, keys and settings.
 */
#include "data/deploymentsettings.h"
#include "data/errors.h"
#include "data/aescipher.h"
#include "data/aesdecryptor.h"
#include "data/descriptionreader.h"
#include "data/gbk.h"
#include "data/protectedtext.h"
#include "protect.h"

#include <QTest>
#include <openssl/evp.h>

// addColumn and QFETCH keep row values by meta type, so the enum has to be declared to Qt before a
// table can have a column of it. The macro must stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(AesKeyType)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A key text whose raw UTF-16LE bytes are exactly the given bytes.
QString utf16KeyText(const QByteArray& bytes)
{
    QString text;
    // The low byte comes first: 00 01 becomes the unit 0x0100. The quint8 casts keep bytes from
    // 0x80 up from being sign-extended into the high half. An odd last byte has no partner and is
    // left out.
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
        text.append(QChar(char16_t(quint8(bytes[k]) | (quint8(bytes[k + 1]) << 8))));
    return text;
}

// Raw AES-256-ECB encryption without padding, to build exact plaintext blocks.
QByteArray encryptBlocks(const QByteArray& plain, const QByteArray& key)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // EVP_EncryptUpdate may need up to one block more than its input, so 16 spare bytes are
    // reserved and cut off again at the end.
    QByteArray out(plain.size() + 16, '\0');
    int n = 0;
    int m = 0;
    EVP_EncryptInit_ex(
        ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    // With padding on, OpenSSL would append a block of sixteen 0x10 bytes, and the last byte
    // chosen by a test row would no longer be the last one decrypted. With it off, the plaintext
    // length must be a multiple of 16, and the key must have 32 bytes, as EVP reads that many
    // whatever the array holds.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
        reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + m);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is no test itself: it
// fills the table for the slot of the same name, which then runs once per row.
class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    // The code page conversion behind the password bytes and old texts: Chinese both ways, and a
    // byte that starts no character takes one character's place while the rest is read (what
    // stands there differs: Qt's codec gives a private-use character, the Windows one U+FFFD).
    void gbkConversion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("roundTrip");
        QTest::newRow("ascii") << QByteArray("6205-2RS") << QStringLiteral("6205-2RS") << true;
        QTest::newRow("chinese") << QByteArray("\xC3\xDC\xB7\xE2\xC8\xA6") << QStringLiteral("密封圈") << true;
        // The literal is split after \xFF because B is a hex digit and would be read as part of
        // the escape. The question mark in the expected text is a placeholder, not a character
        // that must come out.
        QTest::newRow("bad byte inside") << QByteArray("A\xFF" "B\xC3\xDC") << QStringLiteral("A?B密") << false;
    }

    void gbkConversion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, roundTrip);
        const QString decoded = Gbk::decode(bytes);
        // A failed QCOMPARE leaves the function, so the indexing below runs only when both texts
        // have the same length.
        QCOMPARE(decoded.size(), text.size());
        for (qsizetype k = 0; k < text.size(); ++k) {
            // A private-use character is not printable, but U+FFFD counts as printable, so it
            // needs the second condition.
            if (text.at(k) != u'?')
                QCOMPARE(decoded.at(k), text.at(k));
            else
                QVERIFY(!decoded.at(k).isPrint() || decoded.at(k) == QChar::ReplacementCharacter);
        }
        // What the stray byte decodes to depends on the codec, so only rows without one are
        // required to encode back to the same bytes.
        if (roundTrip)
            QCOMPARE(Gbk::encode(text), bytes);
    }

    void fips197_data()
    {
        // The three keys have 16, 24 and 32 bytes, and each cipher text is one block of the same
        // plaintext, so the rows differ only in key length.
        QTest::addColumn<AesKeyType>("keyType");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("AES-128") << AesKeyType::Bits128 << hex("009e604a6e419cd6a010ed980eea3d8a")
                                 << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
        QTest::newRow("AES-192") << AesKeyType::Bits192 << hex("00409c63d0243109bd5b24f2db8e7218a2f4230f377e400e")
                                 << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
        QTest::newRow("AES-256") << AesKeyType::Bits256
                                 << hex("00409c63d0243109bd5b24f2db8e7218a2f4230f377e400e18191a1b1c1d1e1f")
                                 << hex("8ea2b7ca516745bfeafc49904b496089");
    }

    void fips197()
    {
        QFETCH(AesKeyType, keyType);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, cipher);
        AesCipher aes;
        // asEcb has to come first: it sets keyIsString and key itself and would undo the two
        // assignments below.
        aes.asEcb(QString(), keyType);
        aes.keyIsString = false; // raw UTF-16LE key bytes reach every byte value
        // The 16 bytes of the AES-128 key become 8 characters, the first being U+0100. keyBytes
        // must turn them back into the same bytes, which is checked before anything is decrypted.
        aes.key = utf16KeyText(key);
        QCOMPARE(aes.keyBytes(), key);
        // The last plaintext byte (0xFF) is larger than the data, so no padding is removed.
        QCOMPARE(aes.decryptBytes(cipher), hex("00112233445566778899aabbccddeeff"));
    }

    void asEcbOverwritesEveryField()
    {
        AesCipher aes;
        // These five fields get values other than the ones asEcb should leave, so a field it
        // skipped would show below.
        aes.keyIsString = false;
        aes.mode = AesMode::Cbc;
        aes.initVector.fill(7);
        aes.padding = AesPadding::Zero;
        aes.onProgress = [](std::int64_t, std::int64_t) {};
        // The returned pointer is the object itself, which allows a call to be chained onto asEcb.
        QCOMPARE(aes.asEcb(QStringLiteral("k"), AesKeyType::Bits256), &aes);
        QVERIFY(aes.keyIsString);
        QCOMPARE(aes.key, QStringLiteral("k"));
        QCOMPARE(aes.mode, AesMode::Ecb);
        QCOMPARE(aes.keyType, AesKeyType::Bits256);
        QCOMPARE(aes.initVector, AesBlock {});
        QCOMPARE(aes.padding, AesPadding::Pkcs5);
        QVERIFY(!aes.onProgress);
    }

    void keyBytes_data()
    {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<AesKeyType>("keyType");
        QTest::addColumn<QByteArray>("expected");
        // The length is given because a QByteArray made from a bare literal ends at the first
        // zero. The 20 letters and 4 zeros fill the 24 bytes of an AES-192 key.
        QTest::newRow("20 chars extended by zeros") << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << AesKeyType::Bits192
                                                    << QByteArray("ABCDEFGHIJKLMNOPQRST\0\0\0\0", 24);
        QTest::newRow("longer text is cut")
            << QStringLiteral("0123456789abcdefXYZ") << AesKeyType::Bits128 << QByteArray("0123456789abcdef");
        // The text counts by its UTF-8 bytes: two characters give 6 bytes, and 10 zeros fill up to
        // 16.
        QTest::newRow("Chinese counts three bytes") << QStringLiteral("轴承") << AesKeyType::Bits128
                                                    << (QStringLiteral("轴承").toUtf8() + QByteArray(10, '\0'));
        // Fifteen letters leave room for one byte, so only the first of the three bytes of the
        // last character stays in the key. The cut goes by bytes, not characters.
        QTest::newRow("cut inside a character")
            << QStringLiteral("ABCDEFGHIJKLMNO轴") << AesKeyType::Bits128
            << QByteArray("ABCDEFGHIJKLMNO") + QStringLiteral("轴").toUtf8().left(1);
        QTest::newRow("empty key") << QString() << AesKeyType::Bits256 << QByteArray(32, '\0');
    }

    void keyBytes()
    {
        QFETCH(QString, keyText);
        QFETCH(AesKeyType, keyType);
        QFETCH(QByteArray, expected);
        AesCipher aes;
        aes.asEcb(keyText, keyType);
        QCOMPARE(aes.keyBytes(), expected);
    }

    void paddingRule_data()
    {
        // The last decrypted byte says how many bytes to drop: 3 at the end of a block leaves 13.
        // Zero, or a number above the length of the data, drops nothing.
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one block of 16 gives nothing") << QByteArray(16, '\x10') << QByteArray();
        QTest::newRow("pkcs5 three") << QByteArray("ABCDEFGHIJKLM\x03\x03\x03") << QByteArray("ABCDEFGHIJKLM");
        QTest::newRow("final zero removes nothing")
            << QByteArray("ABCDEFGHIJKLMNO\0", 16) << QByteArray("ABCDEFGHIJKLMNO\0", 16);
        // 0x11 is 17, one more than the 16 bytes there are, so the whole block stays, its last
        // byte included.
        QTest::newRow("larger than the data removes nothing")
            << QByteArray("ABCDEFGHIJKLMNO\x11") << QByteArray("ABCDEFGHIJKLMNO\x11");
        // Only the last byte is read. Its 2 takes the Z away as well, although Z is not a padding
        // byte, and 14 letters remain.
        QTest::newRow("other padding bytes are not compared")
            << QByteArray("ABCDEFGHIJKLMNZ\x02") << QByteArray("ABCDEFGHIJKLMN");
        // The limit is the whole data, not one block: 8 + 39 + 1 gives 48 bytes, and dropping 40
        // leaves the first 8.
        QTest::newRow("40 in 48 bytes removes 40")
            << (QByteArray("12345678") + QByteArray(39, 'x') + QByteArray(1, char(40))) << QByteArray("12345678");
    }

    void paddingRule()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, expected);
        // Thirty-two ASCII characters are exactly an AES-256 key, so the bytes given to OpenSSL
        // equal those the cipher derives, without zeros added or text cut.
        const QString keyText = QStringLiteral("0123456789abcdef0123456789abcdef");
        AesCipher aes;
        aes.asEcb(keyText, AesKeyType::Bits256);
        QCOMPARE(aes.decryptBytes(encryptBlocks(plain, keyText.toUtf8())), expected);
    }

    void partialBlockStaysInsideTheData()
    {
        AesCipher aes;
        aes.asEcb(QStringLiteral("key"), AesKeyType::Bits128);
        // None of these lengths is a multiple of 16; they lie on both sides of one full block.
        // What the odd bytes decrypt to is left open, only the result may not grow beyond the
        // input.
        for (int length : { 1, 15, 17, 31 }) {
            const QByteArray bytes = aes.decryptBytes(QByteArray(length, '\x5a'));
            QVERIFY(bytes.size() <= length);
        }
        QCOMPARE(aes.decrypt(QByteArray()), QString());
    }

    void hexText_data()
    {
        // One bad pair empties the whole result, the good pairs before it included: "0a0b0cZZ"
        // does not give three bytes. An empty result therefore does not tell a faulty text from an
        // empty one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("mixed case") << QStringLiteral("0aFF") << hex("0aff");
        QTest::newRow("odd length") << QStringLiteral("0aF") << QByteArray();
        QTest::newRow("not a digit") << QStringLiteral("0G") << QByteArray();
        QTest::newRow("blank between pairs") << QStringLiteral("0a FF") << QByteArray();
        QTest::newRow("error in the last pair") << QStringLiteral("0a0b0cZZ") << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray();
        // The first character is U+FF10, which Unicode counts as a digit, so a test such as
        // QChar::isDigit would let it pass.
        QTest::newRow("full-width digit") << QStringLiteral("０1") << QByteArray();
    }

    void hexText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(hexTextToBytes(text), expected);
    }

    void decodeTextBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf16le without mark") << hex("41004200") << QStringLiteral("AB");
        // Read as UTF-16LE these bytes would be U+4241 and "C". A single zero at the end must not
        // lead to that reading, and it is dropped from the text.
        QTest::newRow("ansi with final zero") << hex("41424300") << QStringLiteral("ABC");
        QTest::newRow("utf16le with mark") << hex("fffe4100") << QStringLiteral("A");
        QTest::newRow("utf16be with mark") << hex("feff0041") << QStringLiteral("A");
        QTest::newRow("utf16be without mark") << hex("00410042") << QStringLiteral("AB");
        QTest::newRow("utf8 with mark") << (hex("efbbbf") + QStringLiteral("轴承").toUtf8()) << QStringLiteral("轴承");
        QTest::newRow("utf8 without mark") << QStringLiteral("深沟球轴承").toUtf8() << QStringLiteral("深沟球轴承");
        QTest::newRow("utf8 mark only") << hex("efbbbf") << QString();
        // C1 AA CD A8 has the bit pattern of two two-byte UTF-8 sequences. C1 could only begin an
        // overlong form, which UTF-8 forbids, so the bytes have to be read as GBK.
        QTest::newRow("gbk 联通 then ascii") << (hex("c1aacda8") + QByteArray("ABC")) << QStringLiteral("联通ABC");
        QTest::newRow("one byte") << QByteArray("A") << QStringLiteral("A");
        // The trail byte 40 is "@" in ASCII. It must be taken together with its lead byte 81,
        // leaving only the A behind it.
        QTest::newRow("gbk lead with low trail byte") << hex("814041") << QStringLiteral("丂A");
        QTest::newRow("nothing") << QByteArray() << QString();
        QTest::newRow("inner zero unit kept")
            << hex("410000004200") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
        // One zero byte in text that is otherwise UTF-8 is no UTF-16: read as the UTF-8 it is.
        const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("def 说明");
        QTest::newRow("utf8 with one zero byte") << withNul.toUtf8() << withNul;
        QTest::newRow("utf8 with two zero bytes")
            << (withNul + QChar(0) + QStringLiteral("x")).toUtf8() << (withNul + QChar(0) + QStringLiteral("x"));
        QTest::newRow("ascii with one zero byte")
            << QByteArray("ab\0cd", 5) << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
    }

    void decodeTextBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The slot has the same name as the free function and hides it inside the class, so the
        // call needs the leading colons.
        QCOMPARE(::decodeTextBytes(bytes), expected);
    }

    void lenientUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Encoded surrogates and five-byte forms fail the strict pass and take the lenient one.
        QTest::newRow("encoded surrogate") << hex("41eda080") << QString(QStringLiteral("A") + QChar(char16_t(0xD800)));
        // The second byte gives 8 << 18, that is 0x200000, beyond the last Unicode character. Less
        // 0x10000 it is 0x1F0000, whose upper part 0x7C0 is masked to ten bits, 0x3C0: the pair is
        // DBC0 DC00.
        QTest::newRow("five bytes give a pair")
            << hex("f888808080")
            << QString(QChar(char16_t(0xD800 + (((0x200000u - 0x10000u) >> 10) & 0x3FF))))
                + QChar(char16_t(0xDC00 + ((0x200000u - 0x10000u) & 0x3FF)));
        // E4 opens a three-byte sequence, but only B8 follows. The bits read so far, 4 << 6 with
        // 0x38 added, come out as U+0138.
        QTest::newRow("cut off at the end")
            << hex("41e4b8") << QString(QStringLiteral("A") + QChar(char16_t(0x4E38 >> 6)));
    }

    void lenientUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(decodeUtf8Bytes(bytes), expected);
    }

    void invalidUtf8Raises()
    {
        // Detected as UTF-8 by its first sequence; the stray continuation byte fails.
        try {
            ::decodeTextBytes(hex("c3a98041"));
            QFAIL("no error raised");
        } catch (const AppError& error) {
            // The number is the failing byte in decimal: C3 A9 is a complete character, and the
            // 0x80 after it begins none.
            QCOMPARE(error.message(), QStringLiteral("无效的UTF8字符:128"));
        }
    }

    // What the details panel, copied rows and --decode show: an explanation whose decrypted bytes
    // are no text in the encoding they are read in is "（说明无法解密）", never garbage.
    void undecodableExplanations_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QStringLiteral("两侧密封。").toUtf8() << true << "两侧密封。";
        // Read as GBK when its first byte leads no UTF-8 sequence.
        QTest::newRow("GBK") << QByteArray("\xB3\xD0\xCA\xDC") << true << "承受";
        QTest::newRow("terminal controls are text") << QByteArray("\x1b[2J\x07") << true << "\x1b[2J\x07";
        // After the mark FF FE the units are D83D and DE00, a valid pair for one character.
        QTest::newRow("UTF-16 with a pair") << hex("fffe3dd800de") << true << "\U0001F600";
        QTest::newRow("GBK with a stray byte") << QByteArray("A\xFF" "B\xC3\xDC") << false << "";
        QTest::newRow("GBK cut after a lead byte") << QByteArray("AB\xC3") << false << "";
        // GBK trail bytes start at 0x40, so 07 cannot complete the character begun by C3.
        QTest::newRow("GBK lead with a control after it") << QByteArray("\xC3\x07\xB7\xE2") << false << "";
        QTest::newRow("GBK user-defined area") << QByteArray("\xAA\xA1\xC3\xDC") << false << "";
        // The same bytes pass in lenientUtf8, where decodeUtf8Bytes is called directly. An
        // explanation is held to the stricter rule.
        QTest::newRow("UTF-8 only the lenient decoder takes") << hex("41eda080") << false << "";
        QTest::newRow("UTF-8 with a stray continuation byte") << hex("c3a98041") << false << "";
        QTest::newRow("UTF-16 with a lone surrogate") << hex("fffe00d84100") << false << "";
    }

    void undecodableExplanations()
    {
        QFETCH(QByteArray, plain);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
        const std::optional<QString> opened
            = tryDecryptDescription(encryptProtectedBytes(plain, keys.descriptionKey, AesKeyType::Bits256), keys.wrap());
        QCOMPARE(opened.has_value(), readable);
        if (readable)
            QCOMPARE(*opened, text);
    }

    // Text protected with another key decrypts to bytes that read as no text.
    void explanationUnderAnotherKey()
    {
        Protect::KeyMaterial keys = Protect::KeyMaterial::random();
        // The key is replaced before wrap, so the settings carry this one. Fixed keys on both
        // sides keep chance out: bytes from a wrong random key could now and then happen to read
        // as text.
        keys.descriptionKey = QStringLiteral("kelvarion-test-description-key");
        const DeploymentSettings wrapped = keys.wrap();
        const QString plain = QStringLiteral("两侧带丁腈橡胶接触式密封圈，内部填充润滑脂。");
        for (int k = 0; k < 20; ++k) {
            const QString other = QStringLiteral("another description key %1").arg(k);
            QCOMPARE(tryDecryptDescription(encryptProtectedText(plain, other, AesKeyType::Bits256), wrapped), std::nullopt);
        }
        QCOMPARE(tryDecryptDescription(encryptDescription(plain, wrapped), wrapped), plain);
        // An input that is no protected text gives an empty string, while one that decrypts to
        // unreadable bytes gives nullopt. Callers can tell the two apart.
        QCOMPARE(tryDecryptDescription(QStringLiteral("两侧密封"), wrapped), QString());
    }

    void protectedTextsRoundTrip()
    {
        const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
        QCOMPARE(keys.masterKeyText.size(), 20);
        const DeploymentSettings wrapped = keys.wrap();
        // Written in hex, 64 characters are 32 bytes, which is two AES blocks.
        QCOMPARE(wrapped.wrappedDatabasePassword.size(), 64);
        QCOMPARE(wrapped.wrappedDescriptionKey.size(), 64);
        QCOMPARE(wrapped.wrappedDescriptionKey, wrapped.wrappedDescriptionKey.toUpper());
        QCOMPARE(unwrapConstant(wrapped.wrappedDatabasePassword, wrapped), keys.databasePassword);
        const QString plain = QStringLiteral("两侧带丁腈橡胶接触式密封圈，内部填充润滑脂。");
        const QString stored = Protect::encryptText(plain, keys.descriptionKey, AesKeyType::Bits256);
        QCOMPARE(decryptDescription(stored, wrapped), plain);
        // Upper case is what gets written, but lower-case hex must open as well.
        QCOMPARE(decryptDescription(stored.toLower(), wrapped), plain);
        // Plain words typed into the editor are no protected text: no explanation.
        QCOMPARE(decryptDescription(QStringLiteral("两侧密封"), wrapped), QString());
        QCOMPARE(decryptDescription(QString(), wrapped), QString());
        // The empty text protected is one block of sixteen 16s.
        QCOMPARE(decryptDescription(Protect::encryptText(QString(), keys.descriptionKey, AesKeyType::Bits256), wrapped),
            QString());
    }

    // One reader opens many texts with one prepared key; nothing of one text may carry into the
    // next, whatever its length or whether it opened at all.
    void readerOpensEachTextAsOnItsOwn()
    {
        const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
        const DeploymentSettings wrapped = keys.wrap();
        const auto protect = [&](const QString& plain) {
            return Protect::encryptText(plain, keys.descriptionKey, AesKeyType::Bits256);
        };
        // The order matters: a long text comes before a short one, and texts that do not open
        // stand between ones that do, so anything left over from the one before would show in the
        // next.
        const QStringList stored { protect(QStringLiteral("圆锥内孔，锥度 1:12，用紧定套或退卸套安装在轴上。")),
            protect(QStringLiteral("C3")), QStringLiteral("两侧密封"), QString(), protect(QString()),
            protect(QStringLiteral("圆锥内孔，锥度 1:12，用紧定套或退卸套安装在轴上。")).toLower(),
            protect(QStringLiteral("一二三四五六七八九十一二三四五六七八九十")), protect(QStringLiteral("Z")) };
        const DescriptionReader reader(wrapped);
        for (const QString& text : stored)
            QCOMPARE(reader.open(text), decryptDescription(text, wrapped));
        // The loop only shows that both ways agree. These two lines compare with the words
        // themselves, and the first opens an early text again after all the others.
        QCOMPARE(reader.open(stored.at(1)), QStringLiteral("C3"));
        QCOMPARE(reader.open(stored.last()), QStringLiteral("Z"));
    }
};

// No widgets are used, so a QCoreApplication without a display is enough. The moc file is included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
