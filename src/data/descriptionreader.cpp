#include "descriptionreader.h"

#include "aesdecryptor.h"
#include "protectedtext.h"

DescriptionReader::DescriptionReader(const DeploymentSettings& keys)
{
    AesCipher aes;
    aes.asEcb(descriptionKey(keys), AesKeyType::Bits256);
    m_decryptor = std::make_unique<AesDecryptor>(aes);
    aes.key.fill(QChar(u'\0'));
}

DescriptionReader::~DescriptionReader() = default;

QString DescriptionReader::open(const QString& stored) const
{
    return m_decryptor->decrypt(hexTextToBytes(stored));
}

QString DescriptionReader::openBytes(QByteArrayView stored) const
{
    return m_decryptor->decrypt(hexTextToBytes(stored));
}
