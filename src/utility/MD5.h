#pragma once

#include <QByteArray>
#include <QString>

// The password digest the server expects.
class MD5 {
public:
    // MD5 of the text's UTF-8 bytes, as 32 lowercase hexadecimal digits.
    static QString encrypt(const QString &text);
    // UTF-16 to UTF-8 where a surrogate without its partner keeps its own three-byte form
    // (QString::toUtf8 would replace it).
    static QByteArray utf8Bytes(const QString &text);
};
