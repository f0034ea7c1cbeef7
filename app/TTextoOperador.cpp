/*
 * Rewrites a notice into the Portuguese the operator reads, in three passes over the text. A
 * failed SQL request is cut down to the server's message, then known English reasons from the page
 * are replaced through a fixed table, then times are put in seconds with a decimal comma. The
 * passes keep no state between calls, and text that matches none of them comes out unchanged.
 */
#include "app/TTextoOperador.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace {

// The command script's reasons, as it words them (a number or a chat id may follow), and the operator's.
const std::pair<const char16_t*, const char16_t*> kMotivos[] = {
    {u"the web client did not send the message", u"o WhatsApp Web não enviou a mensagem"},
    {u"the web client did not open a chat with", u"o WhatsApp Web não abriu a conversa com"},
    {u"the web client cannot send prepared media", u"o WhatsApp Web não envia esta mídia"},
    {u"the web client cannot set the status", u"o WhatsApp Web não muda o recado"},
    {u"the web client cannot add participants", u"o WhatsApp Web não adiciona participantes"},
    {u"the web client cannot log out", u"o WhatsApp Web não sai da conta"},
    {u"the web client cannot revoke invites", u"o WhatsApp Web não revoga convites"},
    {u"the web client does not know the battery level", u"o WhatsApp Web não sabe a carga da bateria"},
    {u"the own account is not known yet", u"a conta do bot ainda não é conhecida"},
    {u"the account cannot change its name now", u"a conta não pode mudar de nome agora"},
    {u"empty number or chat id", u"número ou conversa em branco"},
    {u"invalid chat id", u"conversa inválida:"},
    {u"invalid number", u"número inválido:"},
    {u"no chat with", u"nenhuma conversa com"},
    {u"no contact", u"contato desconhecido:"},
    {u"the file is not valid Base64", u"o arquivo não está em Base64 válido"},
    {u"the file is not Base64", u"o arquivo não está em Base64"},
    {u"empty file", u"arquivo vazio"},
    {u"picture: HTTP", u"imagem: HTTP"},
};

} // namespace

// The statement goes first, so the later passes work on the server's message alone. "Erro na
// execução do SQL: SELECT 1 ERRO: timeout 10000 ms" becomes "Erro no banco de dados: timeout 10
// s".
QString TTextoOperador::Legivel(const QString& aviso) {
    return tempos(motivosDaPagina(semComando(aviso)));
}

// The data module's error names the statement, for the log; the operator reads what the server said.
QString TTextoOperador::semComando(const QString& aviso) {
    static const QString kSql = QStringLiteral(u"Erro na execução do SQL: ");
    static const QString kErro = QStringLiteral(" ERRO: ");
    if (!aviso.startsWith(kSql))
        return aviso;
    // The last mark is taken, because the statement before it may contain the same words. Without
    // a mark, or with nothing after it, the general sentence is returned.
    const qsizetype erro = aviso.lastIndexOf(kErro);
    const QString motivo = erro < 0 ? QString() : aviso.mid(erro + kErro.size()).trimmed();
    return motivo.isEmpty() ? QStringLiteral("Erro no banco de dados.")
                            : QStringLiteral("Erro no banco de dados: ") + motivo;
}

QString TTextoOperador::motivosDaPagina(QString aviso) {
    // The match is case-sensitive and replaces just the known words, so what follows them stays:
    // "invalid number 123" gives "número inválido: 123".
    for (const auto& [pagina, operador] : kMotivos)
        aviso.replace(QString::fromUtf16(pagina), QString::fromUtf16(operador));
    return aviso;
}

// "10000 ms" and "7.5 s" read as "10 s" and "7,5 s".
QString TTextoOperador::tempos(QString aviso) {
    // A number with a leading zero does not match, which leaves the "05 s" of "3 min 05 s" as it
    // is.
    static const QRegularExpression kTempo(QStringLiteral(R"(\b((?:0|[1-9]\d*)(?:\.\d+)?) (ms|s)\b)"));
    static const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);
    QString saida;
    qsizetype desde = 0;
    for (auto achado = kTempo.globalMatch(aviso); achado.hasNext();) {
        const QRegularExpressionMatch tempo = achado.next();
        double segundos = tempo.captured(1).toDouble();
        if (tempo.captured(2) == QStringLiteral("ms"))
            segundos /= 1000.0;
        saida += aviso.mid(desde, tempo.capturedStart() - desde);
        // Six significant digits without trailing zeros: 10.0 gives "10". The thousands point is
        // removed, so 1500000 ms reads "1500 s", not "1.500 s".
        saida += kBrasil.toString(segundos, 'g', 6).remove(kBrasil.groupSeparator()) + QStringLiteral(" s");
        desde = tempo.capturedEnd();
    }
    // The tail after the last time; with no match desde is still 0 and this is the whole notice.
    return saida + aviso.mid(desde);
}
