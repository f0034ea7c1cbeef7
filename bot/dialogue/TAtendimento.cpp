/*
 * Leads the sales dialogue, turning each customer message into a reply and a new step.
 * GestorInteracao holds the current conversation for the length of one call and goes by its
 * status: a new one gets the main menu, one in service has its answer read against the step of the
 * last question, an idle one gets the farewell. Replies are sent first and the step recorded
 * after, since that step decides how the next answer is read. Cancelling and idle closing share
 * one path that withdraws charges before closing orders; it may finish after the call has
 * returned, so its callbacks carry copies or guarded pointers.
 */
#include "bot/dialogue/TAtendimento.h"

#include "bot/TBotConversa.h"
#include "bot/dialogue/EAtendimento.h"
#include "bot/dialogue/Etapas.h"
#include "bridge/common/BridgeOperations.h"
#include "data/TBotDAO.h"
#include "data/TTextoUtil.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Emoji, written by code point so that no joiner or selector is lost.
const QString kAtendente = u"\U0001F469\U0001F3FC\u200D\U0001F4BC"_s;
const QString kDesculpa = u"\U0001F64D\U0001F3FC\u200D\u2640"_s;
const QString kDespedida = u"\U0001F481\U0001F3FC\u200D\u2640"_s;
const QString kXis = u"\u274C"_s;
const QString kInterrogacao = u"\u2049"_s;
const QString kRelogio = u"\U0001F552"_s;

// Builds a keycap emoji from three code points: the digit, the emoji variation selector U+FE0F and
// the enclosing keycap U+20E3. The digit must come first, as the other two modify the character
// before them.
QString Tecla(char digito) {
    return QString(QChar::fromLatin1(digito)) + u"\uFE0F\u20E3"_s;
}

// In every text below "\\n" is the two characters backslash and n, which the bridge's script turns into a
// line break; the bot never puts a real line break into a message.
const QString MENSAGEM_VOLTAR_INICIO = u"\\nPara retornar ao menu inicial digite *VOLTAR*\\n"_s;
const QString MENSAGEM_TEMPO_PEDIDO = u"\\n*Importante*: Você tem um tempo de %s 5 minutos para finalizar "
                                      u"sua compra. Caso ultrapasse esse tempo, "
                                      u"seu pedido será *cancelado* automaticamente."_s;

// Ends with a blank line because both users put more text after it: the main menu's greeting and
// the outcome of a cancellation.
const QString MENSAGEM_PAGAMENTO_APROVADO =
    u"Seu pagamento já foi aprovado! O código para a portaria chega nesta conversa em instantes.\\n\\n"_s;

const QString MENSAGEM_CANCELAMENTO_PENDENTE =
    u"Não consegui cancelar a compra agora: o pedido continua em aberto. Tente cancelar de novo em alguns "
    u"minutos.\\n\\n"_s;

// Searched for the customer's whole answer, not the other way round: "OI" is found in it, "OI TUDO
// BEM" is not. The words are in capitals because the answer is upper-cased before the search.
const QString kSaudacoes = u"OI.OLA.OOI.OII.VOLTAR.BOA TARDE.BOM DIA"_s;
const QString kVoltar = u"VOLTAR"_s;

// Only the placeholder of the fixed notice is replaced, so a "%s" in a name or product reaches the customer
// as typed.
QString AvisoTempo() {
    // A copy, because replace() changes the string it is called on and the constant has to keep
    // its placeholder for the next message.
    QString aviso = MENSAGEM_TEMPO_PEDIDO;
    return aviso.replace(u"%s"_s, kRelogio);
}

QString OpcoesCompra() {
    return Tecla('1') + u" *Continuar comprando;* \\n"_s + Tecla('2') + u" *Finalizar compra;* \\n"_s +
           Tecla('3') + u" *Cancelar compra;* \\n"_s;
}

QString TrocaBrancos(QString texto) {
    return texto.replace(u' ', u'+');
}

// A digit string read as a number however long it is: anything beyond the 64-bit range stays at its maximum,
// which is larger than every product code and quantity.
qint64 LerNumero(const QString& digitos) {
    // Expects characters from 0 to 9 only, as each one is turned into its value by subtracting the
    // code of 0. An empty string gives 0.
    qint64 numero = 0;
    for (const QChar c : digitos) {
        const int d = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. The maximum is
        // 9223372036854775807: after 922337203685477580 a final 7 still fits exactly, while for a
        // final 8 the limit drops to 922337203685477579 and the maximum is returned.
        if (numero > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::numeric_limits<qint64>::max();
        numero = numero * 10 + d;
    }
    return numero;
}

QString Dobrada(const QString& resposta) {
    return Acentos(resposta).toUpper();
}

} // namespace

// The PIX charge and the source of other conversations' orders are not passed in here. Without the
// first, a step that needs a charge throws; without the second, no order is held back from
// closing.
TAtendimento::TAtendimento(TBotDAO& dao, IBridgeOperations& bridge, TAtendimentoConfig config,
                           QObject* parent)
    : QObject(parent), FDao(dao), FBridge(bridge), FConfig(std::move(config)) {}

// The reply methods reach the conversation through here, so one called while no conversation is
// set raises an error instead of dereferencing null.
TBotConversa& TAtendimento::Conversa() const {
    if (FConversaAtual == nullptr)
        throw EAtendimento(u"Nenhuma conversa em atendimento."_s);
    return *FConversaAtual;
}

// A conversation queued for a slot falls through to the default case and gets no reply. When a
// slot frees, the manager sets it to saNova and calls again, and only then does the menu go out.
void TAtendimento::GestorInteracao(TBotConversa& conversa) {
    FConversaAtual = &conversa;
    // Meaningful only during this call: the manager may dispose of the conversation right after it.
    const auto fimDaChamada = qScopeGuard([this] { FConversaAtual = nullptr; });
    // The bot does not converse with its own number. The 55 is put in front here, so the
    // configured number has to be without it; a conversation without a phone cannot match, as the
    // right side holds at least "55".
    if (conversa.Telefone() == u"55"_s + SoNumero(FConfig.NumeroProprio))
        return;

    // Looked up on every call until registered, so a customer registered by the staff meanwhile is known.
    // Without a phone from the web client the customer is known by the CPF the registration asks for.
    if (conversa.Cliente() == 0) {
        QString nome;
        if (!conversa.Telefone().isEmpty())
            conversa.setCliente(FDao.verificaCliente(conversa.Telefone(), nome));
        // An empty name leaves the one the manager took from the WhatsApp profile.
        if (!nome.isEmpty())
            conversa.setNome(nome);
        conversa.setUsuario(1);
        conversa.setDataPedido(QDate::currentDate());
    }

    switch (conversa.Situacao()) {
    case TSituacaoConversa::saNova:
        EnviarMenu_Principal(conversa.Cliente());
        return;
    case TSituacaoConversa::saEmAtendimento:
        AtenderEtapa(conversa);
        return;
    case TSituacaoConversa::saInativa:
        EnviarAvisoInativo(conversa.Cliente());
        return;
    default:
        return;
    }
}

// The word may stand anywhere in the answer, so "quero voltar" also opens the menu. Anything else
// gets the notice and stays at the same step.
void TAtendimento::VoltarOuInvalida(const QString& dobrada) {
    if (dobrada.contains(kVoltar))
        EnviarMenu_Principal(Conversa().Cliente());
    else
        EnviarAvisoOpcaoInvalida();
}

// Reads the answer in three forms. The main menu compares the raw text, so "1." is refused there,
// while the order summary and the cancellation compare only the digits, so "1." counts as 1.
void TAtendimento::AtenderEtapa(TBotConversa& conversa) {
    // A copy, because sending a reply clears the conversation's answer.
    const QString bruta = conversa.Resposta();
    const QString digitos = SoNumero(bruta);
    const QString dobrada = Dobrada(bruta);

    // The empty test is needed because every string contains the empty one. Step 0 can occur in
    // service when sending the first menu failed: the status had already changed but the step had
    // not, and a greeting then opens the menu again.
    if (!dobrada.isEmpty() && kSaudacoes.contains(dobrada) && conversa.Etapa() <= Etapas::Inicio) {
        EnviarMenu_Principal(conversa.Cliente());
        return;
    }

    switch (conversa.Etapa()) {
    case Etapas::MenuPrincipal:
        if (bruta == u"1"_s)
            Enviar_Opcoes();
        else if (bruta == u"2"_s)
            Enviar_LinkAtendimento();
        else if (bruta == u"3"_s)
            Enviar_endereco();
        else if (bruta == u"4"_s)
            Enviar_finalizarPedido(conversa.IDPedido());
        else if (bruta == u"5"_s)
            Enviar_folder();
        else
            VoltarOuInvalida(dobrada);
        return;
    // Digits win over words here: "voltar 2" asks for product 2, and the word alone goes back to
    // the menu.
    case Etapas::EscolhaProduto:
        if (bruta.isEmpty())
            EnviarAvisoOpcaoInvalida();
        else if (!digitos.isEmpty())
            Solicitar_quantidade(LerNumero(digitos));
        else
            VoltarOuInvalida(dobrada);
        return;
    case Etapas::Quantidade: {
        // An overlong number comes back as the 64-bit maximum and so falls outside 1 to 9, which
        // also keeps the narrowing to int below exact.
        const qint64 quantidade = LerNumero(digitos);
        if (!digitos.isEmpty() && quantidade >= 1 && quantidade <= 9) {
            // Raised before the insert, so the first item of a fresh conversation is number 1.
            conversa.setIDInc(conversa.IDInc() + 1);
            gravaProdutoPedido(conversa.IDPedido(), conversa.IDInc(), conversa.Produto(),
                               static_cast<int>(quantidade), conversa.Cliente());
        }
        return;
    }
    case Etapas::ResumoPedido:
        if (digitos == u"1"_s)
            Enviar_Opcoes();
        else if (digitos == u"2"_s) {
            // Checked only when the customer asks to pay, so the rest of the dialogue works
            // without a charge service. The error leaves the conversation at this step.
            if (FCobrancaPix == nullptr)
                throw EAtendimento(u"Cobrança PIX não configurada."_s);
            // Only an open cart is charged, and only a charge still open is shown again.
            if (conversa.IDPedido() > 0 &&
                (FDao.PedidoAberto(conversa.IDPedido()) || FDao.CobrancaEmAberto(conversa.IDPedido())))
                FCobrancaPix->GerarQrCode(conversa, conversa.IDPedido());
            else
                Enviar_finalizarPedido(0);
        } else if (digitos == u"3"_s)
            Enviar_ConfirmacaoCancelamento();
        else if (!digitos.isEmpty())
            EnviarAvisoOpcaoInvalida();
        else
            VoltarOuInvalida(dobrada);
        return;
    case Etapas::NomeCompleto:
        // Spaces count towards the 10 characters. Length is tested before the word, and a plain
        // "voltar" has 6, so it still reaches the menu.
        if (bruta.size() >= 10)
            Solicita_cpf(bruta.toUpper());
        else
            VoltarOuInvalida(dobrada);
        return;
    case Etapas::Cpf:
        // The name was put into the conversation by Solicita_cpf one step earlier; only now are
        // name, CPF and phone stored together.
        if (SetCPF(digitos))
            Gravacliente(conversa.Nome().toUpper(), digitos, conversa.Telefone());
        else
            VoltarOuInvalida(dobrada);
        return;
    case Etapas::ConfirmaCancelamento:
        if (digitos == u"1"_s)
            ConfirmaCancelamentoPedido();
        else if (digitos == u"2"_s)
            EnviarMenu_Principal(conversa.Cliente());
        else if (!digitos.isEmpty())
            EnviarAvisoOpcaoInvalida();
        else
            VoltarOuInvalida(dobrada);
        return;
    default:
        return;
    }
}

// The message is handed over first: a send the bridge refuses (its queue full) throws, and the conversation
// stays at the step it was, so the customer's next message is taken as an answer to the last question the
// customer really got.
void TAtendimento::EnviarMensagem(int etapa, const QString& texto, const QString& imagem) {
    TBotConversa& conversa = Conversa();
    // With an image, the text travels in the same call, so the customer gets one message. With
    // neither image nor text nothing is sent, but the step still changes.
    if (!imagem.isEmpty())
        FBridge.SendBase64(u"data:image/jpg;base64,"_s + imagem, conversa.ID(), u"file"_s, texto);
    else if (!texto.isEmpty())
        FBridge.Send(conversa.ID(), texto, QString());
    conversa.setEtapa(etapa);
    conversa.setPergunta(texto);
    conversa.setResposta(QString());
}

// For replies sent when GestorInteracao may no longer be running, such as the outcome of a
// cancellation that waited for the provider.
void TAtendimento::EnviarMensagem(TBotConversa& conversa, int etapa, const QString& texto) {
    // Kept because this can also run inside GestorInteracao: a cancellation without any charge to
    // withdraw reports its outcome before the call returns.
    TBotConversa* const anterior = FConversaAtual;
    FConversaAtual = &conversa;
    EnviarMensagem(etapa, texto);
    FConversaAtual = anterior;
}

// Works on the conversation it is given, so it needs no current one. As in EnviarMensagem, the
// step changes only after the bridge has accepted the message.
void TAtendimento::EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto,
                                           QObject* PContext, TSendProgress PProgress) {
    FBridge.SendTracked(conversa.ID(), texto, QString(), PContext, std::move(PProgress));
    conversa.setEtapa(etapa);
    conversa.setPergunta(texto);
    conversa.setResposta(QString());
}

// The digits printed here must match the cases of the MenuPrincipal step in AtenderEtapa.
QString TAtendimento::GeraMenu() const {
    return Tecla('1') + u" Comprar Passaportes ou Quiosques \\n"_s + Tecla('2') +
           u" Fale com um atendente \\n"_s + Tecla('3') + u" Nosso endereço \\n"_s + AvisoTempo();
}

// Ends in one of three questions: the full name for an unregistered customer, the summary of an
// order still to be paid, or the menu itself.
void TAtendimento::EnviarMenu_Principal(int cliente) {
    TBotConversa& conversa = Conversa();
    // For a new conversation this also starts the idle countdown; for one already in service it
    // changes nothing.
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    const QString apresentacao = u"Você está no *Atendimento da "_s + FDao.Parametros().fantasia +
                                 u".*  \\n"_s + u"Meu nome é Mela e vou te atender. \\n\\n"_s;
    if (cliente <= 0) {
        EnviarMensagem(
            Etapas::NomeCompleto,
            kAtendente + u"Olá ! \\n"_s + apresentacao +
                u"Identifiquei que você é novo aqui. Seja bem vindo! Poderia dizer seu nome completo?"_s);
        return;
    }
    // Taken from the database rather than from the conversation, so a cart left by an earlier
    // conversation is found again.
    conversa.setIDPedido(FDao.retornaPedidoCliente(cliente));
    // A paid order whose entrance code is still on its way stays open for the payment follow-up, but it
    // is not offered to be paid, cancelled or added to: the customer is told it is paid and starts afresh.
    QString pago;
    if (conversa.IDPedido() > 0 && PagamentoRegistrado(cliente, conversa.IDPedido())) {
        // With the number cleared, the open order check below is passed over, the menu is sent
        // with the payment notice, and the next item starts without this order.
        conversa.setIDPedido(0);
        pago = MENSAGEM_PAGAMENTO_APROVADO;
    }
    if (conversa.IDPedido() > 0) {
        VerificaPedidosEmAberto(cliente);
        return;
    }
    EnviarMensagem(Etapas::MenuPrincipal,
                   kAtendente + u"Olá *"_s + conversa.Nome() + u"*!\\n"_s + apresentacao + pago +
                       u"Por favor *escolha* uma das opções abaixo:\\n\\n"_s + GeraMenu());
}

// Returns false, with nothing sent, when there is no summary. Otherwise the conversation moves to
// the same step as the ordinary summary, so keys 2 and 3 must keep the meaning they have in
// OpcoesCompra.
bool TAtendimento::VerificaPedidosEmAberto(int cliente) {
    QString resumo;
    FDao.verificaPedidoEmaberto(cliente, resumo);
    if (resumo.isEmpty())
        return false;
    TBotConversa& conversa = Conversa();
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    EnviarMensagem(
        Etapas::ResumoPedido,
        kAtendente + u" *Olá "_s + conversa.Nome() + u"* \\n"_s +
            u"*Que bom que retornou, encontrei esta compra em aberto, o que deseja fazer?* \\n\\n"_s +
            resumo + u"\\n\\n"_s + kAtendente + u" Digite uma opção: \\n\\n"_s + Tecla('2') +
            u" *Finalizar compra; (Aguardar gerar QRCODE)* \\n"_s + Tecla('3') +
            u" *Cancelar compra;* \\n"_s);
    return true;
}

// Leaves the conversation's order number alone, so "Continuar comprando" adds the next product to
// the same order.
void TAtendimento::Enviar_Opcoes() {
    Conversa().SetSituacao(TSituacaoConversa::saEmAtendimento);
    QString produtos;
    FDao.ListaMenuProdutos(produtos);
    EnviarMensagem(Etapas::EscolhaProduto, kAtendente + u"Digite o *CODIGO* da opção desejada: \\n\\n"_s +
                                               produtos + u"\\n"_s + MENSAGEM_VOLTAR_INICIO);
}

void TAtendimento::Solicitar_quantidade(qint64 produto) {
    // A code beyond the integer range names no product and is not even asked for.
    const bool cabe =
        produto >= std::numeric_limits<int>::min() && produto <= std::numeric_limits<int>::max();
    // Without the range test the narrowing could turn a huge code into a real one: 4294967297
    // would become 1.
    const int codigo = cabe ? FDao.ValidaProduto(static_cast<int>(produto)) : 0;
    if (codigo > 0) {
        TBotConversa& conversa = Conversa();
        conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
        // Remembered for the next message, which brings only the quantity.
        conversa.setProduto(codigo);
        EnviarMensagem(Etapas::Quantidade, kAtendente + u"Agora, digite a quantidade desejada: \\n\\n"_s +
                                               MENSAGEM_VOLTAR_INICIO);
        return;
    }
    QString produtos;
    FDao.ListaMenuProdutos(produtos);
    EnviarMensagem(Etapas::EscolhaProduto,
                   kDesculpa + kInterrogacao + u" Desculpe, o número escolhido *não é válido*.\\n\\n"_s +
                       kAtendente + u"Digite novamente o *número* do produto desejado: \\n\\n"_s + produtos +
                       u"\\n"_s + MENSAGEM_VOLTAR_INICIO);
}

void TAtendimento::gravaProdutoPedido(int pedido, int item, int produto, int quantidade, int cliente) {
    TBotConversa& conversa = Conversa();
    // A conversation without an order passes 0; the number returned is the one that later items,
    // the summary and the charge use.
    conversa.setIDPedido(FDao.InsereItemPedido(pedido, cliente, conversa.ID(), produto, item, quantidade));
    conversa.setProduto(0);
    QString resumo;
    FDao.revisarPedido(conversa.IDPedido(), resumo);
    EnviarMensagem(Etapas::ResumoPedido, kAtendente + u" *Confira sua compra:* \\n\\n"_s + resumo +
                                             u"\\n\\n"_s + kAtendente + u" Digite uma opção: \\n\\n"_s +
                                             OpcoesCompra() + MENSAGEM_VOLTAR_INICIO);
}

// Charges nothing: it shows the summary, and the charge is made when option 2 is chosen there. A
// number of 0 or less means there is no order, and the customer goes back to the main menu.
void TAtendimento::Enviar_finalizarPedido(int pedido) {
    if (pedido <= 0) {
        EnviarMensagem(
            Etapas::MenuPrincipal,
            kDesculpa + kXis +
                u"Ops.. Não encontrei nenhum pedido pendente para finalizar.\\n *Digite uma opção:* \\n\\n"_s +
                GeraMenu());
        return;
    }
    QString resumo;
    FDao.revisarPedido(pedido, resumo);
    EnviarMensagem(Etapas::ResumoPedido, kAtendente + u" *Confira sua compra:* \\n\\n"_s + resumo +
                                             u"\\n\\n"_s + kAtendente + u" Digite uma opção: \\n\\n"_s +
                                             OpcoesCompra() + MENSAGEM_VOLTAR_INICIO);
}

void TAtendimento::Enviar_ConfirmacaoCancelamento() {
    Conversa().SetSituacao(TSituacaoConversa::saEmAtendimento);
    EnviarMensagem(Etapas::ConfirmaCancelamento,
                   kAtendente + u"Tem certeza que deseja cancelar a compra? \\n\\n"_s + Tecla('1') +
                       u" para SIM \\n"_s + Tecla('2') + u" para NÃO \\n\\n"_s + MENSAGEM_VOLTAR_INICIO);
}

void TAtendimento::ConfirmaCancelamentoPedido() {
    TBotConversa& conversa = Conversa();
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    // A charge the customer may already have paid is asked about first, as at the idle closing; the
    // customer hears what really became of the order, so the conversation waits for the provider.
    conversa.Aguardar();
    // The provider's answer may arrive after this object or the conversation is gone; the guarded
    // pointers then read as null and the callback does nothing.
    const QPointer<TAtendimento> self(this);
    const QPointer<TBotConversa> guarda(&conversa);
    try {
        // The callback can run before this call returns, when no order has a charge. That is why
        // the wait starts beforehand: Liberar does nothing on a conversation that is not waiting,
        // and one set to wait afterwards would stay so.
        FecharPedidosSemPagamento(conversa, [self, guarda](TFechamentoPedidos resultado) {
            if (!self || !guarda)
                return;
            // Comes before Liberar, which hands over the messages kept meanwhile: they must be
            // read as answers to the menu sent here, not to the cancellation question.
            self->CancelamentoConcluido(*guarda, resultado);
            guarda->Liberar();
        });
    } catch (...) {
        conversa.Liberar(); // the error goes back to the batch's caller; the customer is not left waiting
        throw;
    }
}

void TAtendimento::CancelamentoConcluido(TBotConversa& conversa, TFechamentoPedidos resultado) {
    QString texto;
    switch (resultado) {
    case TFechamentoPedidos::Fechados:
        texto = kAtendente + u"Compra cancelada! \\n\\n"_s;
        break;
    case TFechamentoPedidos::Pagos:
        texto = kAtendente + MENSAGEM_PAGAMENTO_APROVADO;
        break;
    case TFechamentoPedidos::Mantidos:
        texto = kAtendente + MENSAGEM_CANCELAMENTO_PENDENTE;
        break;
    }
    // A closed or paid order is let go, so the next purchase does not add to it. One that could
    // not be cancelled stays with the conversation for another try.
    if (resultado != TFechamentoPedidos::Mantidos)
        conversa.setIDPedido(0);
    EnviarMensagem(conversa, Etapas::MenuPrincipal, texto + GeraMenu());
}

void TAtendimento::Enviar_LinkAtendimento() {
    FDao.CarregaParametros();
    EnviarMensagem(Etapas::MenuPrincipal,
                   u"\\n"_s + kAtendente + u"Entre em contato com um de nossos atendentes:\\n\\n"_s +
                       TrocaBrancos(FDao.Parametros().site1) + u"\\n\\n"_s + GeraMenu());
}

void TAtendimento::Enviar_endereco() {
    FDao.CarregaParametros();
    const TParametros& p = FDao.Parametros();
    // The address parts are joined by commas and their spaces become plus signs, so "Rua das
    // Flores" goes into the link as "Rua+das+Flores".
    const QString link = FConfig.HostMapas + u"/maps/place/"_s + TrocaBrancos(p.endereco) + u","_s +
                         TrocaBrancos(p.numero) + u","_s + TrocaBrancos(p.bairro) + u","_s +
                         TrocaBrancos(p.cidade) + u","_s + TrocaBrancos(p.uf) + u","_s + TrocaBrancos(p.cep);
    EnviarMensagem(Etapas::MenuPrincipal, u"\\n"_s + kAtendente + u"Confira nosso endereço:\\n\\n"_s + link +
                                              u"\\n\\n"_s + GeraMenu());
}

void TAtendimento::Enviar_folder() {
    const QByteArray imagem = FDao.MostrarFolder();
    if (imagem.isEmpty())
        throw EAtendimento(u"Nenhum catálogo cadastrado."_s);
    // Decoded only as a check; the stored bytes are what is sent. Both errors come before the
    // send, so the step does not change.
    if (QImage::fromData(imagem).isNull())
        throw EAtendimento(u"O catálogo cadastrado não é uma imagem válida."_s);
    EnviarMensagem(Etapas::MenuPrincipal,
                   u"\\n"_s + kAtendente + u"Confira nosso catálogo!\\n\\n"_s + GeraMenu(),
                   QString::fromLatin1(imagem.toBase64()));
}

void TAtendimento::Solicita_cpf(const QString& nome) {
    TBotConversa& conversa = Conversa();
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    conversa.setNome(nome);
    EnviarMensagem(Etapas::Cpf,
                   kAtendente + u"Agora, por favor digite seu CPF: \\n\\n"_s + MENSAGEM_VOLTAR_INICIO);
}

void TAtendimento::Gravacliente(const QString& nome, const QString& cpf, const QString& telefone) {
    TBotConversa& conversa = Conversa();
    const QString semAcentos = Acentos(nome);
    // A code above 0 ends the lookup by phone in GestorInteracao and lets the main menu below go
    // past the question for the name.
    conversa.setCliente(FDao.GravaCliente(telefone, cpf, semAcentos));
    conversa.setNome(semAcentos.toUpper());
    conversa.setCpf(cpf);
    if (!cpf.isEmpty())
        EnviarMenu_Principal(conversa.Cliente());
}

void TAtendimento::EnviarAvisoOpcaoInvalida() {
    // Passes the current step back in, so the next answer is read against the same question.
    EnviarMensagem(Conversa().Etapa(), kDesculpa + kInterrogacao +
                                           u" Desculpe, sua resposta *não é válida*. \\n\\n"_s +
                                           MENSAGEM_VOLTAR_INICIO);
}

// Runs while the manager is ending the conversation, so it must not put it back in service as
// other replies do: that would restart the idle countdown.
void TAtendimento::EnviarAvisoInativo(int cliente) {
    TBotConversa& conversa = Conversa();
    const QString texto = kDespedida + u" *"_s + conversa.Nome() +
                          u"* Seu tempo de atendimento acabou. Pedido *cancelado*.\\n"_s +
                          MENSAGEM_VOLTAR_INICIO;
    // The conversation ends now; its orders are closed as the provider answers. The conversation knows its
    // customer (`cliente` is its code).
    Q_UNUSED(cliente)
    FecharPedidosSemPagamento(conversa, [](TFechamentoPedidos) {});
    EnviarMensagem(Etapas::Inicio, texto);
}

// An order counts as paid when it is not among the customer's unpaid ones. The number must
// therefore be that of an open order of this customer, since an unknown one, or an empty list,
// also gives true.
bool TAtendimento::PagamentoRegistrado(int cliente, int pedido) {
    const QList<TPedidoNaoPago> naoPagos = FDao.PedidosNaoPagos(cliente);
    return std::none_of(naoPagos.cbegin(), naoPagos.cend(),
                        [pedido](const TPedidoNaoPago& p) { return p.cod == pedido; });
}

// Closes orders without a charge at once and the others as their charges are withdrawn, then calls
// `depois` once with the joint result. If the loop throws, this call's share is not released, so
// `depois` does not run and the caller has to deal with the error.
void TAtendimento::FecharPedidosSemPagamento(TBotConversa& conversa,
                                             std::function<void(TFechamentoPedidos)> depois) {
    const int cliente = conversa.Cliente();
    // Without a known customer there is no order of theirs to close.
    if (cliente <= 0) {
        depois(TFechamentoPedidos::Fechados);
        return;
    }
    // Only this conversation's own carts: another live conversation of the same customer (a second chat,
    // a second phone) keeps its own.
    QList<TPedidoNaoPago> pedidos =
        FDao.PedidosNaoPagosDaConversa(cliente, conversa.ID(), conversa.IDPedido());
    if (FPedidosDeOutrasConversas) {
        const QList<int> outras = FPedidosDeOutrasConversas(conversa);
        pedidos.removeIf([&outras](const TPedidoNaoPago& p) { return outras.contains(p.cod); });
    }
    // Shared with the callbacks, which may outlive this call.
    auto fechamento = std::make_shared<TFechamentoEmCurso>();
    fechamento->depois = std::move(depois);
    // With two charges the count goes 1, 2, 3, then 2 after the release, and the last answer
    // brings it to 0. Without this share, a first charge answered immediately would report the end
    // before the second was looked at.
    fechamento->pendentes = 1; // this call's own share, released below
    for (const TPedidoNaoPago& pedido : pedidos) {
        if (pedido.orderId.isEmpty())
            FDao.FechaPedidoNaoPago(cliente, pedido.cod);
        else
            RetirarCobranca(conversa, pedido, fechamento);
    }
    // Retirada is the neutral value: it releases the share without changing the result. With no
    // charge pending, `depois` runs here.
    ConcluirFechamento(*fechamento, TFechamentoCobranca::Retirada);
}

void TAtendimento::RetirarCobranca(TBotConversa& conversa, const TPedidoNaoPago& pedido,
                                   const std::shared_ptr<TFechamentoEmCurso>& fechamento) {
    if (FCobrancaPix == nullptr)
        throw EAtendimento(u"Cobrança PIX não configurada."_s);
    // Everything the answer needs is copied, as an idle conversation is disposed of before the
    // provider may reply.
    TCobrancaAberta cobranca;
    cobranca.cliente = conversa.Cliente();
    // The conversation holds a CPF only when it was given during this dialogue; for a customer
    // already registered it is read from the database.
    cobranca.cpf = conversa.Cpf().isEmpty() ? FDao.retornaCpfCliente(cobranca.cliente) : conversa.Cpf();
    cobranca.pedido = pedido.cod;
    cobranca.orderId = pedido.orderId;
    cobranca.chatId = conversa.ID();
    // Counted before the request, so an answer arriving during the call finds its share already
    // there.
    ++fechamento->pendentes;
    const QPointer<TAtendimento> self(this);
    FCobrancaPix->RetirarCobrancaDepois(cobranca, [self, cobranca, fechamento](TFechamentoCobranca r) {
        // The order is closed only once its charge is withdrawn; closed earlier, it could still be
        // paid.
        if (self && r == TFechamentoCobranca::Retirada) {
            try {
                self->FDao.FechaPedidoNaoPago(cobranca.cliente, cobranca.pedido);
            } catch (const std::exception&) {
                // Left open: the payment follow-up closes it past its time limit.
                r = TFechamentoCobranca::Mantida;
            }
        }
        // Reached even when this object is gone or the close failed, because each charge has to
        // give back its share or the count would not reach 0.
        ConcluirFechamento(*fechamento, r);
    });
}

// The result only moves up from Fechados to Mantidos to Pagos, whatever order the answers come in:
// Mantida, Paga, Retirada gives Mantidos, Pagos, Pagos.
void TAtendimento::ConcluirFechamento(TFechamentoEmCurso& fechamento, TFechamentoCobranca resultado) {
    if (resultado == TFechamentoCobranca::Paga)
        fechamento.resultado = TFechamentoPedidos::Pagos;
    else if (resultado == TFechamentoCobranca::Mantida &&
             fechamento.resultado == TFechamentoPedidos::Fechados)
        fechamento.resultado = TFechamentoPedidos::Mantidos;
    // The callback is taken out of the record before it runs, so it cannot run twice and what it
    // captured is freed afterwards.
    if (--fechamento.pendentes == 0 && fechamento.depois)
        std::exchange(fechamento.depois, {})(fechamento.resultado);
}
