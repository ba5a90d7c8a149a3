/*
 * Digests text with MD5 in two steps: utf8Bytes() encodes the UTF-16 string by hand, and encrypt()
 * hashes those bytes and writes the hash as hex.
 */
#include "MD5.h"

#include <QCryptographicHash>

QByteArray MD5::utf8Bytes(const QString &text) {
    QByteArray out;
    // Three bytes per UTF-16 unit is the upper bound: a surrogate pair takes four bytes for two
    // units.
    out.reserve(text.size() * 3);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(cp), text.at(i + 1).unicode());
            ++i;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // An unpaired surrogate also lands here: 0xD800 becomes ED A0 80.
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

QString MD5::encrypt(const QString &text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(utf8Bytes(text), QCryptographicHash::Md5).toHex());
}
