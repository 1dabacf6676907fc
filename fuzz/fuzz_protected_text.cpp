// The protected-text chain: hexadecimal decoding, block decryption, padding removal and text
// decoding, fed with text the fuzzer writes.
//
// The first byte chooses how the rest is used:
//   '0'  the rest is the stored text itself (UTF-8), opened with the description key;
//   '1'  the rest is the plaintext: zero-extended to whole blocks and encrypted without padding,
//        so the decrypted bytes, the padding byte included, are exactly the fuzzer's;
//   else the rest is the ciphertext bytes, of any length.
// The raw rest also goes straight into the text decoder.

#include "data/errors.h"
#include "data/aescipher.h"
#include "data/protectedtext.h"
#include "fuzzkeys.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <openssl/evp.h>

namespace {

using FuzzKeys::DescriptionKey;
using FuzzKeys::MasterKey;

QByteArray encryptWithoutPadding(QByteArray plain)
{
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    const QByteArray key = aesKeyBytes(DescriptionKey, true, AesKeyType::Bits256);
    QByteArray out(plain.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int produced = 0;
    EVP_EncryptInit_ex(ctx, aesCipher(AesKeyType::Bits256, AesMode::Ecb), nullptr,
        reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &produced,
        reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// Only the UTF-8 failure is an expected error; anything else escapes and counts as a crash.
template <class Body> void expectingOnlyAppErrors(Body body)
{
    try {
        body();
    } catch (const AppError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char mode = char(data[0]);
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QString stored;
    if (mode == '0')
        stored = QString::fromUtf8(rest);
    else if (mode == '1')
        stored = QString::fromLatin1(encryptWithoutPadding(rest).toHex());
    else
        stored = QString::fromLatin1(rest.toHex());

    expectingOnlyAppErrors([&] { decryptDescription(stored, FuzzKeys::keys()); });
    expectingOnlyAppErrors([&] { openDescriptionForEdit(stored, FuzzKeys::keys()); });
    expectingOnlyAppErrors([&] { decryptProtectedText(stored, MasterKey, AesKeyType::Bits192); });
    expectingOnlyAppErrors([&] { decodeTextBytes(rest); });
    hexTextToBytes(stored);
    return 0;
}
