#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class AesDecryptor;
struct DeploymentSettings;

// Opens many stored explanations with one unwrapping of the description key, for a pass over
// the whole table. The key lives as long as the reader and is wiped with it.
class DescriptionReader
{
public:
    explicit DescriptionReader(const DeploymentSettings& keys);
    ~DescriptionReader();
    DescriptionReader(const DescriptionReader&) = delete;
    DescriptionReader& operator=(const DescriptionReader&) = delete;
    QString open(const QString& stored) const;
    // The stored hex as the database keeps it, without a detour through UTF-16.
    QString openBytes(QByteArrayView stored) const;

private:
    std::unique_ptr<AesDecryptor> m_decryptor;
};
