// libFuzzer target: any bytes, read as the text of a console message, through every record builder the
// console uses for the bot's answers. Crashes, leaks and undefined behaviour are the findings.
#include "bridge/records/TChatList.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/records/TResponseMyNumber.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TReturnIncomingCall.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto envelope = BuildFromText<TResponseConsoleMessage>(text);
    BuildFromText<TChatList>(envelope->result);
    BuildFromText<TChatList>(text);
    BuildFromText<TMessagesClass>(text);
    BuildFromText<TGetMeClass>(text);
    BuildFromText<TResponseMyNumber>(text);
    BuildFromText<TRetornoAllGroupAdmins>(text);
    BuildFromText<TReturnIncomingCall>(text);
    return 0;
}
