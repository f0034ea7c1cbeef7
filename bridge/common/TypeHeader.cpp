#include "bridge/common/TypeHeader.h"

#include <QMetaEnum>

#include <array>

namespace {

const QMetaEnum& names() {
    static const QMetaEnum meta = QMetaEnum::fromType<TTypeHeader>();
    return meta;
}

// The declared names lowered, made once: every answer from the page is matched against them.
const QString& loweredName(int i) {
    static const std::array<QString, TTypeHeaderCount> lowered = [] {
        std::array<QString, TTypeHeaderCount> out;
        for (int k = 0; k < TTypeHeaderCount; ++k)
            out[static_cast<std::size_t>(k)] = QString::fromLatin1(names().valueToKey(k)).toLower();
        return out;
    }();
    return lowered[static_cast<std::size_t>(i)];
}

} // namespace

QString TypeHeaderName(TTypeHeader value) {
    const char* key = names().valueToKey(static_cast<int>(value));
    return key ? QString::fromLatin1(key) : QString();
}

TTypeHeader StrToTypeHeader(const QString& name) {
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty())
        return TTypeHeader::Th_None;
    for (int i = 0; i < TTypeHeaderCount; ++i) {
        if (loweredName(i).mid(3) == wanted)
            return static_cast<TTypeHeader>(i);
    }
    for (int i = 0; i < TTypeHeaderCount; ++i) {
        if (loweredName(i).contains(wanted))
            return static_cast<TTypeHeader>(i);
    }
    return TTypeHeader::Th_None;
}
