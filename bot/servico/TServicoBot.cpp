#include "bot/servico/TServicoBot.h"

#include "bot/TBotConversa.h"
#include "bot/TBotManager.h"
#include "bot/dialogue/TAtendimento.h"
#include "bot/pix/TCobrancaPix.h"
#include "bridge/records/TChatList.h"
#include "common/EChatbot.h"
#include "common/TDialogs.h"
#include "data/EErroBanco.h"
#include "data/TBotDAO.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>

#include <functional>

namespace {

const QString kFolderOk = QStringLiteral("Folder cadastrado com sucesso!");
const QString kFolderFalha = QStringLiteral("**** Falha ***** Tente outra imagem.");

// The picture in its own file format; formats Qt reads but cannot write (GIF) become PNG.
QByteArray bytesDaImagem(const QString& arquivo) {
    QImageReader leitor(arquivo);
    leitor.setAutoTransform(false);
    QByteArray formato = leitor.format();
    const QImage imagem = leitor.read();
    if (imagem.isNull())
        return {};
    if (!QImageWriter::supportedImageFormats().contains(formato))
        formato = "png";
    // The picture is encoded anew, not copied from the file. A failed save gives the same empty
    // array as an unreadable picture, and CarregarFolder treats both alike.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return imagem.save(&buffer, formato.constData()) ? bytes : QByteArray();
}

} // namespace

// config is moved from in the initialiser list, so later members read FConfig, which is declared
// before them. The timer is a child and so follows the service when it is moved to another thread.
TServicoBot::TServicoBot(IBridgeOperations& bridge, TConfigServico config, QObject* parent)
    : QObject(parent), FBridge(bridge), FConfig(std::move(config)), FTimerPainel(new QTimer(this)),
      FPainelCobrancas(FConfig.maximoCobrancasPainel) {
    FTimerPainel->setInterval(FConfig.intervaloPainelMs);
    connect(FTimerPainel, &QTimer::timeout, this, &TServicoBot::AtualizarPainel);
}

TServicoBot::~TServicoBot() {
    Encerrar();
}

QString TServicoBot::TextoPixNaoConfigurado() {
    return QStringLiteral(u"Aten\u00E7\u00E3o! Configura\u00E7\u00E3o de PIX n\u00E3o realizado. Pagamento "
                          u"n\u00E3o poder\u00E1 ser realizado.");
}

bool TServicoBot::Abrir() {
    if (FDao)
        return FDao->Conectado();
    FDao = std::make_unique<TBotDAO>();
    QString erro;
    const bool conectado = FConfig.conexao ? FDao->DataModuleCreate(*FConfig.conexao, &erro)
                                           : FDao->DataModuleCreate(FConfig.pastaPrograma, &erro);
    if (!conectado)
        TDialogs::error(QStringLiteral("ChatBotBrivo"), erro);
    TAtendimentoConfig atendimento;
    atendimento.NumeroProprio = FConfig.numeroProprio;
    FAtendimento = std::make_unique<TAtendimento>(*FDao, FBridge, atendimento);
    FCobranca =
        std::make_unique<TCobrancaPix>(*FDao, FBridge, *FAtendimento, FConfig.pix, FConfig.pastaPrograma);
    FAtendimento->setCobrancaPix(FCobranca.get());
    FCobranca->ConfigurarConexao(1);
    FCobranca->ConfigurarConexao(2);
    FCobranca->setWhatsAppConectado([this] { return FWhatsAppConectado.load(); });
    connect(FCobranca.get(), &TCobrancaPix::QrCodeCobranca, this, &TServicoBot::QrCodeCobranca);
    connect(FCobranca.get(), &TCobrancaPix::Aviso, this, &TServicoBot::Aviso);
    connect(FCobranca.get(), &TCobrancaPix::PassagemConcluida, this, &TServicoBot::AtualizarCobrancas);
    FCobranca->IniciarConsultas();
    FTimerPainel->start();
    emit BancoAberto(conectado);
    AtualizarCobrancas();
    return conectado;
}

void TServicoBot::IniciarServico() {
    if (!FDao)
        Abrir();
    try {
        // A restart of the service picks up changed PIX credentials (the charge follows the row).
        FDao->CarregaContaPix();
    } catch (const EErroBanco&) {
        // The database is away: the parameters' reload below tells the operator.
    }
    if (FDao->ContaPix().pix_client_id.isEmpty())
        emit Alerta(TextoPixNaoConfigurado());
    try {
        FDao->CarregaParametros();
    } catch (const EErroBanco& erro) {
        emit Alerta(erro.Mensagem());
    }
    if (!FManager) {
        FManager = std::make_unique<TBotManager>();
        // The manager hands every interaction straight to the dialogue.
        FManager->setOnInteracao(std::bind_front(&TAtendimento::GestorInteracao, FAtendimento.get()));
        FManager->setOnErro([this](const QString& mensagem) { emit Aviso(mensagem); });
        FManager->setOnAviso([this](const QString& mensagem) { emit Aviso(mensagem); });
        FAtendimento->setPedidosDeOutrasConversas(
            std::bind_front(&TBotManager::PedidosDeOutrasConversas, FManager.get()));
        // The provider's answer changed the charges: the panel shows them before the batch counts as
        // answered.
        connect(FManager.get(), &TBotManager::ConversaLiberada, this, [this] {
            AtualizarPainel();
            LoteRespondido();
        });
    }
    FManager->setSimultaneos(FConfig.simultaneos);
    if (FConfig.senhaDoIni)
        FConfig.senhaADM =
            TConfigChatbot::Ler(QDir(FConfig.pastaPrograma).filePath(QStringLiteral("ERP.INI"))).senhaADM;
    FManager->setSenhaADM(FConfig.senhaADM);
    FManager->setTempoInatividade(FConfig.tempoInatividadeMs);
    FCobranca->ConfigurarConexao(1);
    emit Iniciado();
    AtualizarConversas();
}

void TServicoBot::Inject1GetUnReadMessages(const std::shared_ptr<TChatList>& chats) {
    if (FManager && chats) {
        try {
            FManager->AdministrarChatList(FBridge, *chats);
        } catch (const EChatbot& erro) {
            emit Aviso(erro.Mensagem());
        } catch (const std::exception& erro) {
            emit Aviso(QString::fromUtf8(erro.what()));
        }
        AtualizarPainel();
    }
    FLoteSemResposta = true;
    LoteRespondido();
}

void TServicoBot::LoteRespondido() {
    if (!FLoteSemResposta || (FManager && FManager->AlgumaAguardando()))
        return;
    FLoteSemResposta = false;
    emit LoteTratado();
}

// Each path answers with exactly one FolderCarregado; a database error adds its own text as an
// Aviso first.
void TServicoBot::CarregarFolder(const QString& arquivo) {
    const QByteArray bytes = bytesDaImagem(arquivo);
    if (bytes.isEmpty() || !FDao) {
        emit FolderCarregado(false, kFolderFalha);
        return;
    }
    try {
        FDao->RegistraFolder(bytes);
    } catch (const EErroBanco& erro) {
        emit Aviso(erro.Mensagem());
        emit FolderCarregado(false, kFolderFalha);
        return;
    }
    emit FolderCarregado(true, kFolderOk);
}

// Stored in FConfig as well, so a number set before Abrir is used when the dialogue is built.
// Later the dialogue's settings are copied and put back with only the number changed.
void TServicoBot::setNumeroProprio(const QString& numero) {
    FConfig.numeroProprio = numero;
    if (!FAtendimento)
        return;
    TAtendimentoConfig config = FAtendimento->Config();
    config.NumeroProprio = numero;
    FAtendimento->setConfig(config);
}

void TServicoBot::AtualizarPainel() {
    AtualizarConversas();
    AtualizarCobrancas();
}

void TServicoBot::AtualizarConversas() {
    if (!FManager)
        return;
    const bool ocioso = FManager->Conversas().empty();
    if (FOciosoEnviado != ocioso) {
        FOciosoEnviado = ocioso;
        emit Ocioso(ocioso);
    }
    QList<TResumoConversa> conversas =
        TResumoConversa::De(*FManager, QDateTime::currentDateTimeUtc(), [this](int pedido) {
            return !FCobranca || FCobranca->CobrancaConfirmada(pedido);
        });
    if (conversas == FConversasEnviadas)
        return;
    FConversasEnviadas = std::move(conversas);
    emit Conversas(FConversasEnviadas);
}

void TServicoBot::AtualizarCobrancas() {
    if (!FDao)
        return;
    try {
        const QList<TResumoCobranca>& cobrancas = FPainelCobrancas.Atualizar(*FDao, QDate::currentDate());
        // A successful read forgets the last error, so the same failure is reported again if it
        // comes back.
        FErroPainel.clear();
        // The flag lets the first list through even when it is empty; by comparison alone it would
        // equal the initial empty list and the panel would hear nothing.
        if (FCobrancasJaEnviadas && cobrancas == FCobrancasEnviadas)
            return;
        FCobrancasEnviadas = cobrancas;
        FCobrancasJaEnviadas = true;
        emit Cobrancas(FCobrancasEnviadas);
    } catch (const EErroBanco& erro) {
        avisarErro(erro.Mensagem());
    }
}

void TServicoBot::avisarErro(const QString& texto) {
    // The panel is refreshed every few seconds: a database that stays down is reported once.
    if (texto == FErroPainel)
        return;
    FErroPainel = texto;
    emit Aviso(texto);
}

void TServicoBot::Encerrar() {
    const bool aberto = FDao != nullptr;
    FTimerPainel->stop();
    if (FCobranca)
        FCobranca->PararConsultas();
    // Conversations first (their idle timers call the dialogue), the data module last.
    FManager.reset();
    FCobranca.reset();
    FAtendimento.reset();
    if (FDao) {
        FDao->DataModuleDestroy();
        FDao.reset();
    }
    if (aberto)
        emit Encerrado();
}
