#pragma once

#include <QString>

// The interface languages of the bridge.
enum class TLanguageInject { TL_Portugues_BR, TL_English, TL_Espanol, TL_Farsi };

// Every text the bridge shows, raises or writes for people. Each key is one process-wide slot; readers fetch
// the text when they use it (InjectText), so it always follows the language applied last.
enum class TTextKey {
    Text_AfterInitRuntime,
    Text_AfterInitComponent,
    Text_BrowserCreateError,
    Text_NotConnected,
    Text_ScriptNotReady,
    Text_RuntimeVersion,
    Text_ComponentVersion,
    Text_MissingTlsLibraries,
    Text_LowBatteryRange,
    Text_UnknownAnswer,
    Text_UnknownClass,
    Text_NoQrCodeHandler,
    Text_QrCodeLoading,
    Text_QrCodePointPhone,
    Text_QrCodeCancelAsk,
    Text_PreviousSessionClosing,
    Text_ShutdownWait,
    Text_ShutdownThreads,
    Text_ShutdownAsk,
    Text_ClosingApplication,
    Text_UnknownError,
    Text_InvalidNumber,
    Text_NothingToSend,
    Text_FileError,
    Text_InvalidPath,
    Text_FormNotFound,
    Text_NoRuntimeObject,
    Text_RuntimeNotStarted,
    Text_ComponentTitle,
    Text_DeveloperNotice,
    Text_AttachmentFolder,
    Text_FolderCreateError,
    Text_Status_Inject_Initialized,
    Text_Status_Inject_Initializing,
    Text_Status_Inject_Destroying,
    Text_Status_Inject_Destroy,
    Text_Status_Server_Disconnected,
    Text_Status_Server_Disconnecting,
    Text_Status_Server_Connected,
    Text_Status_Server_ConnectedDown,
    Text_Status_Server_Connecting,
    Text_Status_Server_ConnectingNoPhone,
    Text_Status_Server_ConnectingReaderCode,
    Text_Status_Server_TimeOut,
    Text_MemoryUsed,
    Text_MemoryTotal,
    Text_MemoryAvailable,
    Text_MemoryLoad,
    Text_PageLoadError,
    Text_PageLoadTimeOut,
    Text_PageDeaf,
};

inline constexpr int TTextKeyCount = static_cast<int>(TTextKey::Text_PageDeaf) + 1;

// The current text of a key. Safe from any thread.
QString InjectText(TTextKey key);
// Replaces the text of one slot in place.
void SetResourceString(TTextKey key, const QString& text);
// The key's name as written in code ("Text_InvalidNumber"), for tests and logs.
QString TextKeyName(TTextKey key);

// Web pages named in the version texts.
inline constexpr const char* RuntimeLibraryAddress = "https://doc.qt.io/qt-6/qtwebengine-index.html";
inline constexpr const char* ComponentAddress = "https://github.com/chatbotbrivo/chatbotbrivo/releases";

// Fills the text slots for a language. Holds nothing of its own: the slots belong to the process and the
// language applied last wins for every component.
class TTranslatorInject {
public:
    void SetTranslator(TLanguageInject PLanguage);

    static void LanguageDefault();
    static void LanguageEnglish();
    static void LanguageEspanol();
    static void LanguageFarsi();
};
