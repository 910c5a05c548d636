#include "data/FileDigest.h"

#include "data/FileSave.h"

#include <QCryptographicHash>
#include <QFile>

QString FileSha256(const QString& path, QString* error)
{
    QFile file(path);
    const QString unopened = OpenRegularFile(file);
    if (!unopened.isEmpty()) {
        *error = unopened;
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        *error = FileErrorReason(file, false);
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}
