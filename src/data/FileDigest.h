#pragma once

#include <QString>

// The SHA-256 of the bytes a regular file holds, in lower-case hex; empty,
// with the Russian reason in `error`, when it cannot be read whole.
QString FileSha256(const QString& path, QString* error);
