/*
 * Holds the issued tokens in a set and mirrors it to a JSON file. The constructor loads the file
 * and a change writes the whole set again; with an empty file name the set lives in memory alone.
 * Read and write failures are not reported.
 */
#include "tools/wa_simulator/TSimSessions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr qint64 maxStateFile = 1024 * 1024;

// The shape that issue produces: 16 random bytes in hex are 32 characters.
bool looksLikeToken(const QString& text) {
    if (text.size() != 32)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return false;
    return true;
}

} // namespace

TSimSessions::TSimSessions(QString stateFile) : FStateFile(std::move(stateFile)) {
    load();
}

QString TSimSessions::issue() {
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    const QString token = QString::fromLatin1(raw.toHex());
    FTokens.insert(token);
    save();
    return token;
}

bool TSimSessions::valid(const QString& token) const {
    return looksLikeToken(token) && FTokens.contains(token);
}

void TSimSessions::revoke(const QString& token) {
    // An unknown token changes nothing, so the file is not rewritten.
    if (FTokens.remove(token))
        save();
}

void TSimSessions::revokeAll() {
    FTokens.clear();
    save();
}

void TSimSessions::load() {
    QFile file(FStateFile);
    if (FStateFile.isEmpty() || file.size() > maxStateFile || !file.open(QIODevice::ReadOnly))
        return;
    // Broken JSON gives an empty document, so no token is added.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    for (const QJsonValue& value : document.object().value(QStringLiteral("sessoes")).toArray())
        if (looksLikeToken(value.toString()))
            FTokens.insert(value.toString());
}

void TSimSessions::save() const {
    if (FStateFile.isEmpty())
        return;
    QJsonArray tokens;
    for (const QString& token : FTokens)
        tokens.append(token);
    // The data goes to a temporary file that commit renames, so an interrupted write leaves the
    // old list in place.
    QSaveFile file(FStateFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("sessoes"), tokens}}).toJson());
    file.commit();
}
