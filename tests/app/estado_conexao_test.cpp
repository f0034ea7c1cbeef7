// The window's account of WhatsApp's state: the status label's text through a login, a loss and a return,
// and the notices that mark the loss and the return with their times and the time offline.
#include "app/TEstadoConexao.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using S = TStatusType;
using P = TPageState;

// One update and what must hold right after it; avisos lists just the notices that this update
// returns, so an empty list means it must return none.
struct Passo {
    const char* quando; // HH:mm:ss
    S status;
    P pagina;
    QString rotulo;
    QStringList avisos;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Passo's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Passo& p, std::ostream* os) {
    *os << p.quando << ' ' << p.rotulo.toStdString();
}

// The rows form one story and can't be reordered: Server_Connected with LoggedIn reads
// "INICIANDO..." before the first ONLINE, but "OFFLINE desde 10:15 (iniciando)" after a loss. The
// loss keeps its first time through later states, and the return counts from it: 10:15:00 to
// 10:18:05 is 185 s, hence "3 min 05 s".
TEST(EstadoConexao, OnlineOnlyOnceTheScriptAnswersAndEveryLossAndReturnIsANotice) {
    const Passo passos[] = {
        {"10:00:00", S::Server_Disconnected, P::None, u"OFFLINE"_s, {}},
        {"10:00:01", S::Server_Connecting, P::Starting, u"CONECTANDO..."_s, {}},
        {"10:00:04", S::Server_Connecting, P::QrCode, u"AGUARDANDO O QR CODE..."_s, {}},
        // logged in on the page, the script not yet there
        {"10:00:30", S::Server_Connected, P::LoggedIn, u"INICIANDO..."_s, {}},
        {"10:00:31", S::Inject_Initialized, P::LoggedIn, u"ONLINE"_s, {}},
        // the page crashed
        {"10:15:00",
         S::Server_Connecting,
         P::Reloading,
         u"OFFLINE desde 10:15 (recarregando a página)"_s,
         {u"WhatsApp fora do ar às 10:15:00: recarregando a página."_s}},
        {"10:15:20",
         S::Server_Connecting,
         P::Failed,
         u"OFFLINE desde 10:15 (sem conexão, nova tentativa em breve)"_s,
         {}},
        {"10:17:00", S::Server_Connected, P::LoggedIn, u"OFFLINE desde 10:15 (iniciando)"_s, {}},
        {"10:18:05",
         S::Inject_Initialized,
         P::LoggedIn,
         u"ONLINE"_s,
         {u"WhatsApp de volta às 10:18:05, após 3 min 05 s fora do ar (desde 10:15:00)."_s}},
        {"10:30:00",
         S::Server_ConnectedDown,
         P::LoggedIn,
         u"OFFLINE desde 10:30 (sessão encerrada pelo celular)"_s,
         {u"WhatsApp fora do ar às 10:30:00: sessão encerrada pelo celular."_s}},
    };
    // Shared by all the rows; a fresh object per row would forget when the loss began.
    TEstadoConexao estado;
    for (const Passo& passo : passos) {
        const QDateTime quando(QDate(2026, 3, 2), QTime::fromString(QString::fromLatin1(passo.quando)));
        // The update comes first, since the label and EstaOnline are read from the state it
        // leaves.
        EXPECT_EQ(estado.Atualizar(passo.status, passo.pagina, quando), passo.avisos)
            << ::testing::PrintToString(passo);
        EXPECT_EQ(estado.Rotulo(), passo.rotulo) << passo.quando;
        EXPECT_EQ(estado.EstaOnline(), passo.rotulo == u"ONLINE"_s) << passo.quando;
    }
}

// Below 60 the seconds stand alone; from 3600 the text has hours and minutes only, and hours never
// roll into days: 7620 is 2 x 3600 + 7 x 60, and 90000 stays 25 h.
TEST(EstadoConexao, DurationsReadAsPeopleSayThem) {
    const std::pair<qint64, QString> casos[] = {
        {0, u"0 s"_s},           {59, u"59 s"_s},           {60, u"1 min 00 s"_s},
        {185, u"3 min 05 s"_s},  {3599, u"59 min 59 s"_s},  {3600, u"1 h 00 min"_s},
        {7620, u"2 h 07 min"_s}, {90000, u"25 h 00 min"_s},
    };
    for (const auto& [segundos, texto] : casos)
        EXPECT_EQ(TEstadoConexao::Duracao(segundos), texto) << segundos;
}

} // namespace
