/*
 * Fills script templates by plain text replacement and builds the prefix that goes before Base64
 * file content. The prefix depends on the file name's extension alone; the content is not looked
 * at.
 */
#include "bridge/script/ScriptPlaceholders.h"

#include <QFileInfo>

#include <array>

QString FrmConsole_JS_AlterVar(QString& PScript, const QString& PNomeVar, const QString& PValor) {
    if (PNomeVar.isEmpty())
        return PScript;
    QString name = PNomeVar;
    // The brackets are completed so that they are replaced together with the name: "#MSG_PHONE#"
    // becomes "<#MSG_PHONE#>", which cannot match inside "<#MSG_PHONE_DEST#>".
    if (!name.contains(QLatin1Char('<')))
        name.prepend(QLatin1Char('<'));
    if (!name.contains(QLatin1Char('>')))
        name.append(QLatin1Char('>'));
    PScript.replace(name, PValor, Qt::CaseInsensitive);
    return PScript;
}

QString StrExtFile_Base64Type(const QString& PFileName) {
    static const std::array<const char*, 7> imageKinds{"Tsf_Jpg", "Tsf_Jpeg", "Tsf_Tif", "Tsf_Ico",
                                                       "Tsf_Bmp", "Tsf_Png",  "Tsf_Raw"};
    static const char* audioKind = "Tsf_Mp3";
    const QString name = QFileInfo(PFileName).fileName();
    // Only the text after the last dot counts; a name without a dot gives
    // "data:application/;base64,".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower().left(49);
    const auto kindContains = [&extension](const char* kind) {
        // from the third character on ("f_jpg"); an empty extension occurs nowhere
        return !extension.isEmpty() && QString::fromLatin1(kind).mid(2).toLower().contains(extension);
    };
    QString prefix = QStringLiteral("data:application/");
    bool matched = false;
    // "png" is found in "f_png" and makes an image; "pdf" is in no kind and keeps the application
    // prefix.
    for (const char* kind : imageKinds)
        if (!matched && kindContains(kind)) {
            prefix = QStringLiteral("data:image/");
            matched = true;
        }
    if (!matched && kindContains(audioKind))
        prefix = QStringLiteral("data:audio/");
    return prefix + extension + QStringLiteral(";base64,");
}
