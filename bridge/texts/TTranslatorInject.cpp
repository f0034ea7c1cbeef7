#include "bridge/texts/TTranslatorInject.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <array>

namespace {

using K = TTextKey;

// One row of a language table. The row carries its own key, so rows may stand in any order and a
// table may leave keys out. The text is a pointer to a UTF-16 literal, which lives as long as the
// program and lets the tables be constexpr; a QString is made from it only when the row is written
// to a slot.
struct TextEntry {
    // Cast to int, this is the index of the slot, so the values of TTextKey have to run from 0 up
    // to TTextKeyCount - 1. Nothing checks the index at run time.
    TTextKey key;
    const char16_t* text;
};

// A function-local static is made on first use, so a text can be fetched even while other static
// objects are still being constructed. The lock is not recursive: code that holds it for writing
// must not call InjectText, writeOne or writeAll, or it would wait for itself.
QReadWriteLock& slotsLock() {
    static QReadWriteLock lock;
    return lock;
}

// Declared ahead because textSlots needs it for the first fill, while its body needs the
// Portuguese table further down.
std::array<QString, TTextKeyCount> portugueseTexts();

// Hands out the slots themselves without locking. Whoever calls it must hold slotsLock, for
// reading or for writing, for as long as the reference is used. The first call also fills the
// slots, possibly under a mere read lock; that works because the language lets one thread run the
// initialiser while others wait, and because portugueseTexts touches neither the lock nor the
// slots.
std::array<QString, TTextKeyCount>& textSlots() {
    // Portuguese from the start: a text fetched before any component has applied a language (an error raised
    // while the program starts) is never empty.
    static std::array<QString, TTextKeyCount> values = portugueseTexts();
    return values;
}

// Joins a text around an address at run time. The addresses are narrow character constants and
// can't be pasted into a UTF-16 literal, which is why the two texts that contain one are missing
// from the tables and are written separately for each language. The address is read as Latin-1, so
// it has to stay within that character set.
QString withAddress(const char16_t* before, const char* address, const char16_t* after = u"") {
    return QString::fromUtf16(before) + QString::fromLatin1(address) + QString::fromUtf16(after);
}

// Lays one table over the slots. Keys the table doesn't list keep what they had, which is how a
// partial translation falls back on Portuguese. The size is a template parameter because the
// tables differ in length: the Spanish one has 45 rows, the other two 48.
template <std::size_t N> void writeAll(const std::array<TextEntry, N>& entries) {
    // Taken once around the whole loop, so a reader finds the table either not yet applied or
    // applied in full, not half of it.
    QWriteLocker lock(&slotsLock());
    for (const TextEntry& entry : entries)
        textSlots()[static_cast<int>(entry.key)] = QString::fromUtf16(entry.text);
}

// Writes a single slot under its own lock. Callers build the text first, so the lock is held just
// for the assignment.
void writeOne(TTextKey key, const QString& text) {
    QWriteLocker lock(&slotsLock());
    textSlots()[static_cast<int>(key)] = text;
}

constexpr std::array portugues{
    TextEntry{K::Text_AfterInitRuntime,
              u"Não é possível realizar essa operação após a inicialização do componente"},
    TextEntry{K::Text_AfterInitComponent,
              u"Não é possível realizar essa operação após a inicialização do componente"},
    TextEntry{K::Text_BrowserCreateError, u"Erro ao criar browser no CEF"},
    TextEntry{K::Text_NotConnected, u"Você não está conectado ao Servidor de serviço"},
    TextEntry{K::Text_ScriptNotReady, u"Console ainda não obteve os comandos de INJECT JS"},
    TextEntry{
        K::Text_MissingTlsLibraries,
        u"Seu computador não possui as DLLs \"libeay32.dll\" e \"ssleay32.dll\". Para continuar coloque as "
        u"DLL na pasta system ou dentro do diretório da aplicação."},
    TextEntry{K::Text_LowBatteryRange, u"O valor deve estar entre 5 e 90"},
    TextEntry{K::Text_UnknownAnswer, u"Retorno JS.ABR não conhecido"},
    TextEntry{K::Text_UnknownClass, u"Classe Desconhecida"},
    TextEntry{K::Text_NoQrCodeHandler, u"OnGetQrCode não foi definido"},
    TextEntry{K::Text_QrCodeLoading, u"Carregando QR Code..."},
    TextEntry{K::Text_QrCodePointPhone, u"Aponte seu celular agora!"},
    TextEntry{K::Text_QrCodeCancelAsk, u"Cancelar entrada ao Servidor de serviço?"},
    TextEntry{K::Text_PreviousSessionClosing,
              u"A sessão anterior ainda está sendo finalizada, tente novamente mais tarde"},
    TextEntry{K::Text_ShutdownWait, u"Aguarde.. Finalizando o serviço.."},
    TextEntry{K::Text_ShutdownThreads, u"Finalizando todas as threads com segurança"},
    TextEntry{K::Text_ShutdownAsk, u"Deseja Finalizar a aplicação?"},
    TextEntry{K::Text_ClosingApplication, u"Aguarde... Finalizando aplicação"},
    TextEntry{K::Text_UnknownError, u"Erro Desconhecido"},
    TextEntry{K::Text_InvalidNumber, u"Número inválido"},
    TextEntry{K::Text_NothingToSend, u"Não existe nenhum conteúdo a ser enviado na mensagem"},
    TextEntry{K::Text_FileError, u"Erro no arquivo repassado (%s)"},
    TextEntry{K::Text_InvalidPath, u"O caminho %s é inválido"},
    TextEntry{K::Text_FormNotFound, u"Erro ao localizar FORM"},
    TextEntry{K::Text_NoRuntimeObject, u"Classe GLOBALCEF não definida no DPR"},
    TextEntry{K::Text_RuntimeNotStarted,
              u"Componente GlobalCEFApp não foi inicializado em seu .DPR (Verifique o "
              u".DPR da aplicação DEMO para melhor entendimento)"},
    TextEntry{K::Text_ComponentTitle, u"Componente ZEzuved Brasil"},
    TextEntry{K::Text_DeveloperNotice, u"Aviso ao Desenvolvedor VIA IDE"},
    TextEntry{K::Text_AttachmentFolder, u"ZEzuvedAnexos"},
    TextEntry{K::Text_FolderCreateError, u"Erro ao criar diretório em "},
    TextEntry{K::Text_Status_Inject_Initialized, u"Conectado com sucesso ao Servidor de serviço"},
    TextEntry{K::Text_Status_Inject_Initializing, u"Inicializando Servidor de serviço"},
    TextEntry{K::Text_Status_Inject_Destroying, u"Destruindo e fechando Zezuved"},
    TextEntry{K::Text_Status_Inject_Destroy, u"ZEzuved finalizado"},
    TextEntry{K::Text_Status_Server_Disconnected, u"Não Conectado ao Servidor de serviço e ZEzuved"},
    TextEntry{K::Text_Status_Server_Disconnecting, u"Desconectado do Servidor de serviço e ZEzuved "},
    TextEntry{K::Text_Status_Server_Connected, u"Servidor de serviço Conectado"},
    TextEntry{K::Text_Status_Server_ConnectedDown, u"Sessão finalizada via Celular"},
    TextEntry{K::Text_Status_Server_Connecting, u"Aguarde, Conectando ao Servidor de serviço"},
    TextEntry{K::Text_Status_Server_ConnectingNoPhone, u"Erro ao conectar, Telefone desligado"},
    TextEntry{K::Text_Status_Server_ConnectingReaderCode, u"Aguardando leitura QR Code"},
    TextEntry{K::Text_Status_Server_TimeOut, u"Erro ao conectar (TimeOut)"},
    TextEntry{K::Text_MemoryUsed, u"Memória usada pela Aplicação: "},
    TextEntry{K::Text_MemoryTotal, u"Memória total: "},
    TextEntry{K::Text_MemoryAvailable, u"Memória física disponível: "},
    TextEntry{K::Text_MemoryLoad, u"Mémoria Carregada: "},
    TextEntry{K::Text_PageLoadError, u"O WhatsApp Web não carregou; nova tentativa em breve"},
    TextEntry{K::Text_PageLoadTimeOut, u"a página não terminou de carregar"},
    TextEntry{K::Text_PageDeaf,
              u"O WhatsApp Web parou de receber mensagens sem aviso; a página foi recarregada"},
};

constexpr std::array english{
    TextEntry{K::Text_AfterInitRuntime,
              u"It is not possible to perform this operation after the component has been initialized"},
    TextEntry{K::Text_AfterInitComponent,
              u"It is not possible to perform this operation after the component has been initialized"},
    TextEntry{K::Text_BrowserCreateError, u"Error creating browser in CEF"},
    TextEntry{K::Text_NotConnected, u"You are not connected to the service server"},
    TextEntry{K::Text_ScriptNotReady, u"Console has not yet obtained the commands for INJECT JS"},
    TextEntry{
        K::Text_MissingTlsLibraries,
        u"Your computer does not have the \"libeay32.dll\" and \"ssleay32.dll\" DLLs. To continue place the "
        u"DLLs in the system folder or in the application directory."},
    TextEntry{K::Text_LowBatteryRange, u"Value must be between 5 and 90"},
    TextEntry{K::Text_UnknownAnswer, u"Unknown JS.ABR return"},
    TextEntry{K::Text_UnknownClass, u"Unknown class"},
    TextEntry{K::Text_NoQrCodeHandler, u"OnGetQrCode has not been defined"},
    TextEntry{K::Text_QrCodeLoading, u"Loading QRCode..."},
    TextEntry{K::Text_QrCodePointPhone, u"Point your phone now!"},
    TextEntry{K::Text_QrCodeCancelAsk, u"Cancel service server? connection"},
    TextEntry{K::Text_PreviousSessionClosing, u"A previous session is still running, please try again later"},
    TextEntry{K::Text_ShutdownWait, u"Wait.. ZEzuved is Terminating.."},
    TextEntry{K::Text_ShutdownThreads, u"Terminating all threads safely"},
    TextEntry{K::Text_ShutdownAsk, u"Do you want to close the application?"},
    TextEntry{K::Text_ClosingApplication, u"Wait... closing application"},
    TextEntry{K::Text_UnknownError, u"Unknown error"},
    TextEntry{K::Text_InvalidNumber, u"Invalid Number"},
    TextEntry{K::Text_NothingToSend, u"There is no content to send in this message"},
    TextEntry{K::Text_FileError, u"Error on selected file (%s)"},
    TextEntry{K::Text_InvalidPath, u"The path %s is invalid"},
    TextEntry{K::Text_FormNotFound, u"Error locating FORM"},
    TextEntry{K::Text_NoRuntimeObject, u"GLOBALCEF class has not been defined in DPR"},
    TextEntry{K::Text_RuntimeNotStarted,
              u"Component GlobalCEFApp has not been initialized in your application (Check DPR of DEMO app)"},
    TextEntry{K::Text_ComponentTitle, u"Brazil ZEzuved Component"},
    TextEntry{K::Text_DeveloperNotice, u"Developer notice (IDE)"},
    TextEntry{K::Text_AttachmentFolder, u"ZEzuvedAttachment"},
    TextEntry{K::Text_FolderCreateError, u"Error creating directory in "},
    TextEntry{K::Text_Status_Inject_Initialized, u"ZEzuved connected successfully to the service server"},
    TextEntry{K::Text_Status_Inject_Initializing, u"Initializing ZEzuved to service server"},
    TextEntry{K::Text_Status_Inject_Destroying, u"Destroying and closing the ZEzuved"},
    TextEntry{K::Text_Status_Inject_Destroy, u"ZEzuved has been terminated"},
    TextEntry{K::Text_Status_Server_Disconnected, u"Not connected to service server and ZEzuved"},
    TextEntry{K::Text_Status_Server_Disconnecting, u"Disconnected from service server and ZEzuved "},
    TextEntry{K::Text_Status_Server_Connected, u"Connected to service server"},
    TextEntry{K::Text_Status_Server_ConnectedDown, u"Session terminated via Mobile"},
    TextEntry{K::Text_Status_Server_Connecting, u"Wait, connecting to service server"},
    TextEntry{K::Text_Status_Server_ConnectingNoPhone, u"Error connecting, phone is turned off"},
    TextEntry{K::Text_Status_Server_ConnectingReaderCode, u"Waiting QR code scan"},
    TextEntry{K::Text_Status_Server_TimeOut, u"Unabke to connect (TimeOut)"},
    TextEntry{K::Text_MemoryUsed, u"Total memory used by this application: "},
    TextEntry{K::Text_MemoryTotal, u"Total system memory: "},
    TextEntry{K::Text_MemoryAvailable, u"Available physical memory: "},
    TextEntry{K::Text_MemoryLoad, u"Memory load: "},
    TextEntry{K::Text_PageLoadError, u"WhatsApp Web did not load; trying again shortly"},
    TextEntry{K::Text_PageLoadTimeOut, u"the page did not finish loading"},
    TextEntry{K::Text_PageDeaf,
              u"WhatsApp Web stopped receiving messages without notice; the page was reloaded"},
};

// Text_AttachmentFolder, Text_FolderCreateError and Text_RuntimeNotStarted have no Spanish text: they keep
// the Portuguese one.
constexpr std::array espanol{
    TextEntry{K::Text_AfterInitRuntime,
              u"No es posible realizar esta operación después de la inicialización del "
              u"componente"},
    TextEntry{K::Text_AfterInitComponent,
              u"No es posible realizar esta operación después de la inicialización "
              u"del componente"},
    TextEntry{K::Text_BrowserCreateError, u"Error al crear el navegador en CEF"},
    TextEntry{K::Text_NotConnected, u"Usted no está conectado al Servidor de servicio"},
    TextEntry{K::Text_ScriptNotReady, u"La consola aún no obtuvo los comandos de INJECT JS"},
    TextEntry{
        K::Text_MissingTlsLibraries,
        u"Su computadora no tiene las DLL \"libeay32.dll\" y \"ssleay32.dll\". Para continuar coloque las "
        u"DLL en la carpeta system o dentro del directorio de la aplicación."},
    TextEntry{K::Text_LowBatteryRange, u"El valor debe estar entre 5 y 90"},
    TextEntry{K::Text_UnknownAnswer, u"Retorno JS.ABR desconocido"},
    TextEntry{K::Text_UnknownClass, u"Clase desconocida"},
    TextEntry{K::Text_NoQrCodeHandler, u"OnGetQrCode no fue definido"},
    TextEntry{K::Text_QrCodeLoading, u"Capturando QRCode..."},
    TextEntry{K::Text_QrCodePointPhone, u"¡Apunte su celular ahora!"},
    TextEntry{K::Text_QrCodeCancelAsk, u"¿Cancelar la entrada al Servidor de servicio?"},
    TextEntry{K::Text_PreviousSessionClosing,
              u"La sesión anterior aún se está finalizando, inténtelo de nuevo más tarde"},
    TextEntry{K::Text_ShutdownWait, u"Espere.. Finalizando el servicio.."},
    TextEntry{K::Text_ShutdownThreads, u"Finalizando todas las threads con seguridad"},
    TextEntry{K::Text_ShutdownAsk, u"¿Desea finalizar la aplicación?"},
    TextEntry{K::Text_ClosingApplication, u"Espere... Finalizando la aplicación"},
    TextEntry{K::Text_UnknownError, u"Error desconocido"},
    TextEntry{K::Text_InvalidNumber, u"Número inválido"},
    TextEntry{K::Text_NothingToSend, u"No existe ningún contenido para enviar en el mensaje"},
    TextEntry{K::Text_FileError, u"Error en el archivo enviado (%s)"},
    TextEntry{K::Text_InvalidPath, u"La ruta %s no es válida"},
    TextEntry{K::Text_FormNotFound, u"Error al localizar FORM"},
    TextEntry{K::Text_NoRuntimeObject, u"Clase GLOBALCEF no definida en el DPR"},
    TextEntry{K::Text_ComponentTitle, u"Componente ZEzuved Brasil"},
    TextEntry{K::Text_DeveloperNotice, u"Aviso al desarrollador VIA IDE"},
    TextEntry{K::Text_Status_Inject_Initialized, u"Conectado con éxito al Servidor de servicio"},
    TextEntry{K::Text_Status_Inject_Initializing, u"Inicializando Servidor de servicio"},
    TextEntry{K::Text_Status_Inject_Destroying, u"Destruyendo y cerrando la aplicación"},
    TextEntry{K::Text_Status_Inject_Destroy, u"ZEzuved finalizado"},
    TextEntry{K::Text_Status_Server_Disconnected, u"No conectado al Servidor de servicio y ZEzuved"},
    TextEntry{K::Text_Status_Server_Disconnecting, u"Desconectado del Servidor de servicio y ZEzuved "},
    TextEntry{K::Text_Status_Server_Connected, u"Servidor de servicio conectado"},
    TextEntry{K::Text_Status_Server_ConnectedDown, u"Sesión finalizada vía celular"},
    TextEntry{K::Text_Status_Server_Connecting, u"Espere, conectando al Servidor de servicio"},
    TextEntry{K::Text_Status_Server_ConnectingNoPhone, u"Error al conectar, teléfono apagado"},
    TextEntry{K::Text_Status_Server_ConnectingReaderCode, u"Esperando lectura del QR Code"},
    TextEntry{K::Text_Status_Server_TimeOut, u"Error al conectar (TimeOut)"},
    TextEntry{K::Text_MemoryUsed, u"Memoria usada por la aplicación: "},
    TextEntry{K::Text_MemoryTotal, u"Memoria total: "},
    TextEntry{K::Text_MemoryAvailable, u"Memoria física disponible: "},
    TextEntry{K::Text_MemoryLoad, u"Memoria cargada: "},
    TextEntry{K::Text_PageLoadError, u"WhatsApp Web no cargó; nuevo intento en breve"},
    TextEntry{K::Text_PageLoadTimeOut, u"la página no terminó de cargar"},
    TextEntry{K::Text_PageDeaf, u"WhatsApp Web dejó de recibir mensajes sin aviso; la página se recargó"},
};

// Builds a complete Portuguese set in a new array, 48 texts from the table and the two that
// contain an address. It serves both as the first content of the slots and as the reset in
// LanguageDefault. It must stay free of InjectText and textSlots: during the first fill such a
// call would come back into an initialiser that is still running.
std::array<QString, TTextKeyCount> portugueseTexts() {
    std::array<QString, TTextKeyCount> texts;
    for (const TextEntry& entry : portugues)
        texts[static_cast<int>(entry.key)] = QString::fromUtf16(entry.text);
    // The required version stands before the identified one. ZEzuvedJS::ValidaJs fills the two
    // placeholders by position, not by name, so swapping them in this or another language would
    // show the versions the wrong way round.
    texts[static_cast<int>(K::Text_RuntimeVersion)] =
        withAddress(u"Sua versão do CEF4 não é compatível, por favor, atualize suas biblioteca em ",
                    RuntimeLibraryAddress, u"\r\nVersão requerida: %s\r\nVersão identificada: %s");
    // Carries no placeholder: the message box shows it exactly as it is stored.
    texts[static_cast<int>(K::Text_ComponentVersion)] =
        withAddress(u"Sua versão do componente ZEzuved não é compatível com o novo "
                    u"JavaScript, por favor, atualize suas biblioteca em ",
                    ComponentAddress);
    return texts;
}

} // namespace

// Returns a copy made while the read lock is held, so the caller's text stays the same when
// another thread changes the language afterwards. A text kept by the caller doesn't follow a later
// change; it has to be fetched again. Several readers can be in here at once.
QString InjectText(TTextKey key) {
    QReadLocker lock(&slotsLock());
    return textSlots()[static_cast<int>(key)];
}

// Replaces one text whatever the language. The change lasts until the next SetTranslator, whose
// reset writes all slots again, so an application with its own wording must set it after choosing
// the language.
void SetResourceString(TTextKey key, const QString& text) {
    writeOne(key, text);
}

void TTranslatorInject::SetTranslator(TLanguageInject PLanguage) {
    // Needed before any language, not just for Portuguese. Going from English to Spanish without
    // it would leave "ZEzuvedAttachment" in Text_AttachmentFolder, which has no Spanish row; with
    // it the slot holds "ZEzuvedAnexos". The reset and the steps after it lock one by one, so a
    // text read in between can be Portuguese.
    LanguageDefault();
    // There is no default branch: a value outside the enumeration keeps the Portuguese texts just
    // written.
    switch (PLanguage) {
    case TLanguageInject::TL_English:
        LanguageEnglish();
        break;
    case TLanguageInject::TL_Espanol:
        LanguageEspanol();
        break;
    case TLanguageInject::TL_Farsi:
        LanguageFarsi();
        break;
    // Nothing left to do, the reset has already written this language.
    case TLanguageInject::TL_Portugues_BR:
        break;
    }
}

void TTranslatorInject::LanguageDefault() {
    // Built before the lock is taken, so readers don't wait while some fifty strings are made;
    // under the lock they are only moved into place.
    std::array<QString, TTextKeyCount> texts = portugueseTexts();
    QWriteLocker lock(&slotsLock());
    textSlots() = std::move(texts);
}

// The table comes first, then the two texts with an address, each under a lock of its own.
// Together they cover the same keys as the Portuguese set, so the result doesn't depend on which
// language was there before.
void TTranslatorInject::LanguageEnglish() {
    writeAll(english);
    writeOne(K::Text_RuntimeVersion,
             withAddress(u"Your CEF4 version is not compatible, please update your library at ",
                         RuntimeLibraryAddress, u"\r\nRequired version: %s\r\nIdentified version: %s"));
    writeOne(K::Text_ComponentVersion,
             withAddress(
                 u"Your version of ZEzuved component is not compatible with the latest JavaScript version, "
                 u"please update your library at ",
                 ComponentAddress));
}

// Relies on LanguageDefault having run just before, as SetTranslator arranges: the three keys
// without a Spanish row keep whatever their slots hold, and after an English set that would be
// English.
void TTranslatorInject::LanguageEspanol() {
    writeAll(espanol);
    // Version texts keep the placeholder order of the Portuguese one, required and then
    // identified, since the code that fills them knows nothing of the language.
    writeOne(K::Text_RuntimeVersion,
             withAddress(u"Su versión de CEF4 no es compatible, por favor, actualice sus bibliotecas en ",
                         RuntimeLibraryAddress, u"\r\nVersión requerida: %s\r\nVersión  identificada: %s"));
    writeOne(K::Text_ComponentVersion,
             withAddress(u"Su versión del componente ZEzuved no es compatible con el "
                         u"nuevo JavaScript, por favor, actualice sus bibliotecas en ",
                         ComponentAddress));
}

void TTranslatorInject::LanguageFarsi() {
    // No Farsi texts: the Portuguese ones written by LanguageDefault stay.
}

QString TextKeyName(TTextKey key) {
    static const std::array<const char*, TTextKeyCount> names{"Text_AfterInitRuntime",
                                                              "Text_AfterInitComponent",
                                                              "Text_BrowserCreateError",
                                                              "Text_NotConnected",
                                                              "Text_ScriptNotReady",
                                                              "Text_RuntimeVersion",
                                                              "Text_ComponentVersion",
                                                              "Text_MissingTlsLibraries",
                                                              "Text_LowBatteryRange",
                                                              "Text_UnknownAnswer",
                                                              "Text_UnknownClass",
                                                              "Text_NoQrCodeHandler",
                                                              "Text_QrCodeLoading",
                                                              "Text_QrCodePointPhone",
                                                              "Text_QrCodeCancelAsk",
                                                              "Text_PreviousSessionClosing",
                                                              "Text_ShutdownWait",
                                                              "Text_ShutdownThreads",
                                                              "Text_ShutdownAsk",
                                                              "Text_ClosingApplication",
                                                              "Text_UnknownError",
                                                              "Text_InvalidNumber",
                                                              "Text_NothingToSend",
                                                              "Text_FileError",
                                                              "Text_InvalidPath",
                                                              "Text_FormNotFound",
                                                              "Text_NoRuntimeObject",
                                                              "Text_RuntimeNotStarted",
                                                              "Text_ComponentTitle",
                                                              "Text_DeveloperNotice",
                                                              "Text_AttachmentFolder",
                                                              "Text_FolderCreateError",
                                                              "Text_Status_Inject_Initialized",
                                                              "Text_Status_Inject_Initializing",
                                                              "Text_Status_Inject_Destroying",
                                                              "Text_Status_Inject_Destroy",
                                                              "Text_Status_Server_Disconnected",
                                                              "Text_Status_Server_Disconnecting",
                                                              "Text_Status_Server_Connected",
                                                              "Text_Status_Server_ConnectedDown",
                                                              "Text_Status_Server_Connecting",
                                                              "Text_Status_Server_ConnectingNoPhone",
                                                              "Text_Status_Server_ConnectingReaderCode",
                                                              "Text_Status_Server_TimeOut",
                                                              "Text_MemoryUsed",
                                                              "Text_MemoryTotal",
                                                              "Text_MemoryAvailable",
                                                              "Text_MemoryLoad",
                                                              "Text_PageLoadError",
                                                              "Text_PageLoadTimeOut",
                                                              "Text_PageDeaf"};
    return QString::fromLatin1(names[static_cast<int>(key)]);
}
