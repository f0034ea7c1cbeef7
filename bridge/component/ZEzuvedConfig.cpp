/*
 * Checks and keeps the bridge's settings, and writes the attachment settings to the ini file
 * through FRuntime when there is one. Switching automatic attachments on without a path first sets
 * a default folder, which the constructor triggers, so building the object can create a folder or
 * throw.
 */
#include "bridge/component/ZEzuvedConfig.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>

namespace {

const QString sectionPaths = QStringLiteral("Path Defines");

QString withTrailingSeparator(const QString& path) {
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

} // namespace

ZEzuvedConfig::ZEzuvedConfig(QObject* owner, TCEFConfig* runtime) : FOwner(owner), FRuntime(runtime) {
    setReceiveAttachmentAuto(true);
}

QString ZEzuvedConfig::programFolder() const {
    return FRuntime ? FRuntime->ProgramFolder() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void ZEzuvedConfig::setSecondsMonitor(int value) {
    FSecondsMonitor = value < 1 ? 3 : value;
}

void ZEzuvedConfig::setLowBatteryIs(int value) {
    if (value < 5 || value > 90)
        throw EZEzuvedError(InjectText(TTextKey::Text_LowBatteryRange));
    FLowBatteryIs = value;
}

void ZEzuvedConfig::setZoom(int value) {
    if (value == FZoom)
        return;
    // The sign is dropped in favour of zooming out: 3 becomes -3, and -9 is held at -5.
    int zoom = value > 0 ? -value : value;
    if (zoom < -5)
        zoom = -5;
    FZoom = zoom;
    if (OnNotificationCenter)
        OnNotificationCenter(TTypeHeader::Th_AlterConfig, QString(), nullptr);
}

void ZEzuvedConfig::setReceiveAttachmentAuto(bool value) {
    if (value == FReceiveAttachmentAuto)
        return;
    // The folder comes before the flag: if creating it throws, the flag stays off and nothing is
    // written for it.
    if (value && ReceiveAttachmentPath().trimmed().isEmpty())
        setReceiveAttachmentPath(programFolder());
    FReceiveAttachmentAuto = value;
    if (FRuntime)
        FRuntime->UpdateIniFile(sectionPaths, QStringLiteral("Auto Receiver attached"),
                                value ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString ZEzuvedConfig::ReceiveAttachmentPath() const {
    QMutexLocker lock(&FPathMutex);
    return FReceiveAttachmentPath;
}

void ZEzuvedConfig::setReceiveAttachmentPath(const QString& value) {
    if (value == ReceiveAttachmentPath())
        return;
    const QString folder =
        withTrailingSeparator(withTrailingSeparator(value) + InjectText(TTextKey::Text_AttachmentFolder));
    if (!QDir().mkpath(folder))
        throw EZEzuvedError(InjectText(TTextKey::Text_FolderCreateError) + folder);
    {
        // Locked for the assignment alone. FPathMutex is not recursive, so calling
        // ReceiveAttachmentPath() inside this block would deadlock.
        QMutexLocker lock(&FPathMutex);
        FReceiveAttachmentPath = folder;
    }
    // The ini file gets the base folder as given, while the member holds the full path with the
    // attachment subfolder.
    if (FRuntime)
        FRuntime->UpdateIniFile(sectionPaths, QStringLiteral("Auto Receiver attached Path"), value);
}
