/*
 * Passes a built answer through a chain of early exits and then lets its type's row act on the
 * effects object. Empty texts go first, then answers without a type, then empty results; only what
 * is left may hide the QR window and reach the handler.
 */
#include "bridge/script/TResponseDispatcher.h"

#include "bridge/common/LogAdd.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TConsoleIntake.h"
#include "bridge/texts/TTranslatorInject.h"

void TResponseDispatcher::ExecuteCommandConsole(const TConsoleAnswer& PAnswer) {
    if (!PAnswer.Envelope)
        return;
    const QString& whole = PAnswer.Envelope->JsonString;
    if (whole.isEmpty() || whole == QStringView(FrmConsole_JS_RetornoVazio))
        return;
    if (reportUnknown(PAnswer))
        return;
    // Tested before the QR window is touched, so an empty result leaves that window as it is.
    if (PAnswer.ResultText() == QStringView(FrmConsole_JS_RetornoVazio)) {
        LogAdd(whole, QStringLiteral("CONSOLE"));
        return;
    }
    const TAnswerType& row = AnswerType(PAnswer.Type());
    if (!row.keepsQrWindow)
        FEffects.HideQrWindow();
    if (row.handOn)
        row.handOn(FEffects, PAnswer);
}

void TResponseDispatcher::Dispatch(const std::shared_ptr<const TConsoleAnswer>& PAnswer) {
    if (PAnswer)
        ExecuteCommandConsole(*PAnswer);
}

bool TResponseDispatcher::reportUnknown(const TConsoleAnswer& PAnswer) {
    if (PAnswer.Type() != TTypeHeader::Th_None)
        return false;
    const QString& result = PAnswer.ResultText();
    // An untyped answer with no result is swallowed silently; true still stops the caller before
    // the row lookup.
    if (!result.isEmpty()) {
        LogAdd(result, InjectText(TTextKey::Text_UnknownClass));
        FEffects.ErrorInternal(InjectText(TTextKey::Text_UnknownAnswer), result);
    }
    return true;
}
