/*
 * Builds the operator's window by hand and ties together the WhatsApp bridge (FInject1), the bot
 * service on its own thread (FServico) and the widgets that show what both report. The constructor
 * lays out the widgets, configures the bridge, connects the service's signals and then starts its
 * thread. From there the window's life is a small state machine run by entrar: Criada, Aberta,
 * Perguntando, then back to Aberta or on to Encerrando and Encerrada. Closing is asynchronous: a
 * close request is refused and turned into a question, and the window really closes when the
 * service has reported its end.
 */
#include "app/TfrmPrincipal.h"

#include "app/TArranjoJanelas.h"
#include "app/TDialogosQt.h"
#include "app/TListaAvisos.h"
#include "app/TPainelOperador.h"
#include "bot/servico/TConfigChatbot.h"
#include "bot/servico/TServicoBot.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuved.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/console/CreateFrmConsole.h"
#include "bridge/console/TFrmAguarde.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/ZEzuvedJS.h"
#include "bridge/texts/TTranslatorInject.h"
#include "data/TBotDAO.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <utility>

namespace {

const QString kTitulo = QStringLiteral("Chatbot CLUBE  ++ QUENTARIS WHATSAPP ++");
// The current web client is built for browsers from this one on.
constexpr int kChromiumMinimo = 122;

// A new QPixmap holds undefined pixels, so the gradient has to cover the whole rectangle.
QPixmap fundo(const QSize& tamanho) {
    QPixmap imagem(tamanho);
    QPainter pintor(&imagem);
    QLinearGradient gradiente(0, 0, 0, tamanho.height());
    gradiente.setColorAt(0, QColor(0x5B, 0x61, 0x68));
    gradiente.setColorAt(1, QColor(0x2C, 0x2F, 0x34));
    pintor.fillRect(imagem.rect(), gradiente);
    return imagem;
}

QLabel* titulo(const QString& texto, QWidget* parent) {
    auto* rotulo = new QLabel(texto, parent);
    rotulo->setStyleSheet(QStringLiteral("color: #e8e8e8; font-weight: bold;"));
    return rotulo;
}

// parent must not be null: its style supplies the icon.
QToolButton* botao(const QString& nome, const QString& texto, QStyle::StandardPixmap icone, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(parent->style()->standardIcon(icone));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(140, 34);
    return b;
}

bool enderecoLocal(const QString& endereco) {
    const QString host = QUrl(endereco).host();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

// The bridge is created in the initialiser list because montarJanela already connects a label to
// it. montarJanela comes before configurarInject1 and ligarServico, which connect signals to
// FAvisos and FPainel.
TfrmPrincipal::TfrmPrincipal(TCEFConfig& runtime, const QString& pastaPrograma, bool iniciarServico,
                             QWidget* parent)
    : QMainWindow(parent), FRuntime(runtime), FPastaPrograma(pastaPrograma),
      FArquivoIni(QDir(pastaPrograma).filePath(QStringLiteral("ERP.INI"))), FIniciarServico(iniciarServico),
      FInject1(new ZEzuved(runtime, this)) {
    setObjectName(QStringLiteral("frmPrincipal"));
    montarJanela();
    configurarInject1();
    const TConfigServico config = TConfigServico::DaPasta(pastaPrograma);
    FServico = std::make_unique<TServicoEmThread>(*FInject1, config);
    // Connected before the thread starts, so the first signals, such as the database's state, are
    // not missed.
    ligarServico();
    // The data module comes after the window, on the bot thread.
    FServico->Iniciar();
}

TfrmPrincipal::~TfrmPrincipal() {
    FServico.reset(); // before the bridge it sends through
}

void TfrmPrincipal::montarJanela() {
    setWindowTitle(kTitulo);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette cinza = palette();
    cinza.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(cinza);

    auto* menu = menuBar()->addMenu(QStringLiteral("Menu"));
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction* sair = menu->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("Sai1"));
    connect(sair, &QAction::triggered, this, &TfrmPrincipal::Sai1Click);

    auto* centro = new QWidget(this);
    centro->setFixedSize(Largura, Altura);
    FImage3 = new QLabel(centro);
    FImage3->setObjectName(QStringLiteral("Image3"));
    FImage3->setGeometry(0, 0, Largura, Altura);
    FImage3->setScaledContents(true);
    FImage3->setPixmap(fundo(centro->size()));
    // The picture is outside the layout and fills the whole area; it has to stay at the bottom of
    // the stack or it would cover the controls.
    FImage3->lower();

    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    // centralWidget() is still null while the top and the left column are built; adding them to
    // this layout is what makes them children of centro.
    layout->addWidget(montarTopo());
    auto* conteudo = new QHBoxLayout;
    conteudo->setSpacing(8);
    conteudo->addWidget(montarColunaEsquerda());
    FPainel = new TPainelOperador(TConfigServico::SimultaneosPadrao, centro);
    // The stretch gives the panel the width left over by the fixed left column.
    conteudo->addWidget(FPainel, 1);
    layout->addLayout(conteudo, 1);
    setCentralWidget(centro);
    centro->setStyleSheet(
        QStringLiteral("QToolButton { color: #f4f4f4; font-weight: bold; padding: 4px 8px; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 4px; }"
                       "QLabel#lblNumero { color: #e8e8e8; }"));
    adjustSize();
    // The size is fixed once the menu bar and the central widget are in place, as the hint is made
    // of both.
    setFixedSize(sizeHint());
}

QWidget* TfrmPrincipal::montarTopo() {
    auto* topo = new QWidget(centralWidget());
    auto* linha = new QHBoxLayout;
    FSpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral(u"Iniciar servi\u00E7o"),
                          QStyle::SP_MediaPlay, topo);
    connect(FSpeedButton1, &QToolButton::clicked, this, &TfrmPrincipal::SpeedButton1Click);
    FSpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("Carregar folder"),
                          QStyle::SP_DialogOpenButton, topo);
    connect(FSpeedButton2, &QToolButton::clicked, this, &TfrmPrincipal::SpeedButton2Click);
    auto* rotulo = new QLabel(QStringLiteral(u"N\u00FAmero do bot:"), topo);
    rotulo->setObjectName(QStringLiteral("lblNumero"));
    FEdit1 = new QLineEdit(topo);
    FEdit1->setObjectName(QStringLiteral("Edit1"));
    FEdit1->setFixedWidth(150);
    FEdit1->setPlaceholderText(QStringLiteral("DDD e número"));
    rotulo->setBuddy(FEdit1);
    // The same text TEstadoConexao starts with, so the label is right before the first status
    // arrives.
    FlblStatus = new QLabel(QStringLiteral("OFFLINE"), topo);
    FlblStatus->setObjectName(QStringLiteral("lblStatus"));
    FlblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FlblStatus->setStyleSheet(QStringLiteral("color: #d3d3d3; font-size: 16px; font-weight: bold;"));
    linha->addWidget(FSpeedButton1);
    linha->addWidget(FSpeedButton2);
    linha->addSpacing(12);
    linha->addWidget(rotulo);
    linha->addWidget(FEdit1);
    linha->addStretch(1);
    // The connection's state gets a line of its own: "OFFLINE desde 14:32 (sem conexão, nova tentativa em
    // breve)" does not fit beside the buttons of a window this size. Sends wait while it is offline, so
    // their count shares that line.
    auto* estado = new QHBoxLayout;
    estado->addWidget(montarEnviosAguardando(topo));
    estado->addStretch(1);
    estado->addWidget(FlblStatus);
    auto* linhas = new QVBoxLayout(topo);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(2);
    linhas->addLayout(linha);
    linhas->addLayout(estado);
    return topo;
}

QWidget* TfrmPrincipal::montarColunaEsquerda() {
    auto* coluna = new QWidget(centralWidget());
    coluna->setFixedWidth(232);
    auto* layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(titulo(QStringLiteral(u"QR code da \u00FAltima cobran\u00E7a"), coluna));
    FimFluxoQRCode = new QLabel(coluna);
    FimFluxoQRCode->setObjectName(QStringLiteral("imFluxoQRCode"));
    // mostrarQrCode works out its scale from this size.
    FimFluxoQRCode->setFixedSize(232, 180);
    FimFluxoQRCode->setAlignment(Qt::AlignCenter);
    FimFluxoQRCode->setStyleSheet(QStringLiteral("background: white; border-radius: 4px;"));
    layout->addWidget(FimFluxoQRCode);
    layout->addWidget(titulo(QStringLiteral("Avisos"), coluna));
    FAvisos = new TListaAvisos(coluna);
    // The notices take the height left below the QR code.
    layout->addWidget(FAvisos, 1);
    return coluna;
}

// Sends held while WhatsApp Web is not ready (loading, reloading, logged out); hidden when there are none.
QLabel* TfrmPrincipal::montarEnviosAguardando(QWidget* topo) {
    auto* rotulo = new QLabel(topo);
    rotulo->setObjectName(QStringLiteral("lblEnviosAguardando"));
    rotulo->setStyleSheet(QStringLiteral("color: #ffd27f; font-weight: bold;"));
    rotulo->hide();
    // The label is the connection's context object, so the connection ends with it. A count of 3
    // shows "Envios em espera: 3"; 0 hides the label.
    connect(FInject1, &ZEzuvedOperations::WaitingSendsChanged, rotulo, [rotulo](int aguardando) {
        rotulo->setText(QStringLiteral("Envios em espera: %1").arg(aguardando));
        rotulo->setVisible(aguardando > 0);
    });
    return rotulo;
}

// Sets the bridge up completely before Loaded. ERP.INI is read here once per window, so a changed
// script digest or send pacing counts from the next start.
void TfrmPrincipal::configurarInject1() {
    FInject1->setObjectName(QStringLiteral("Inject1"));
    // The factory is kept by the bridge and runs later, so the runtime and this window must still
    // exist when a console is created.
    FInject1->setConsoleFactory([this, &runtime = FRuntime] {
        // A console that is not a QWidget makes the cast below null and is handed over without the
        // arrangement.
        std::unique_ptr<IConsole> console = CreateFrmConsole(runtime);
        // The console shows beside this window, never on top of its status and notices.
        if (auto* janela = dynamic_cast<QWidget*>(console.get()))
            TArranjoJanelas::Acompanhar(*this, *janela);
        return console;
    });
    FInject1->setWaitWindowFactory(TFrmAguarde::Factory());
    FInject1->InjectJS().setAutoUpdateTimeOut(10);
    // A downloaded command script is taken only with this digest, when the club pins one.
    FInject1->InjectJS().setExpectedSha256(TConfigChatbot::Ler(FArquivoIni).jsSha256);
    FInject1->Config().setAutoDelay(0);
    FInject1->setSendPacing(TConfigChatbot::Ler(FArquivoIni).envio);
    FInject1->Config().setReceiveAttachmentAuto(false);
    FInject1->Config().setSyncContacts(false);
    FInject1->AjustNumber().setLengthPhone(8);
    FInject1->AjustNumber().setDDIDefault(55);
    FInject1->setFormQrCodeType(TFormQrCodeType::Ft_Http);
    // The console starts only with the service ("Iniciar serviço" or INICIAR AUTOMATICO): a batch of unread
    // chats the page reported before the service ran would be ignored, and the page does not report it again.
    FInject1->Config().setAutoStart(false);
    // Unread batches and the login state go to the service straight from the bridge; the window shows them.
    connect(FInject1, &ZEzuved::OnConnected, this, &TfrmPrincipal::Inject1Connected);
    connect(FInject1, &ZEzuved::OnGetStatus, this, &TfrmPrincipal::atualizarConexao);
    connect(FInject1, &ZEzuved::OnErroAndWarning, this,
            [this](QObject*, const QString& PError, const QString& PInfoAdc) {
                // Both parts go on one line as "error - detail"; the dash is left out when there
                // is no detail.
                FAvisos->Adicionar(PInfoAdc.isEmpty() ? PError : PError + QStringLiteral(" - ") + PInfoAdc);
            });
    // Last, when the settings and the connections above are in place, so that what it reports
    // finds its receivers.
    FInject1->Loaded();
}

// Connects the service to the window. The receivers are objects of the GUI thread, so Qt queues a
// signal emitted on the bot thread and the widgets are touched on the GUI thread alone.
void TfrmPrincipal::ligarServico() {
    const TServicoBot& servico = FServico->Servico();
    connect(&servico, &TServicoBot::Aviso, FAvisos, &TListaAvisos::Adicionar);
    connect(&servico, &TServicoBot::Alerta, this, &TfrmPrincipal::alertar);
    connect(&servico, &TServicoBot::Iniciado, this, &TfrmPrincipal::servicoIniciado);
    connect(&servico, &TServicoBot::QrCodeCobranca, this, &TfrmPrincipal::mostrarQrCode);
    connect(&servico, &TServicoBot::Conversas, FPainel, &TPainelOperador::MostrarConversas);
    connect(&servico, &TServicoBot::Cobrancas, FPainel, &TPainelOperador::MostrarCobrancas);
    connect(&servico, &TServicoBot::FolderCarregado, this, &TfrmPrincipal::folderCarregado);
    // An opened database needs no notice; only the failure is reported.
    connect(&servico, &TServicoBot::BancoAberto, this, [this](bool conectado) {
        if (!conectado)
            FAvisos->Adicionar(
                QStringLiteral("Sem banco de dados: verifique o ERP.INI e o arquivo de conexão."));
    });
    // Connected before FormShow fills the field, so the number read from ERP.INI reaches the
    // service by this same path, as does each edit by the operator.
    connect(FEdit1, &QLineEdit::textChanged, this,
            [this](const QString& numero) { FServico->setNumeroProprio(numero); });
    // The end of the service, not the operator's answer, is what leads to the last phase.
    connect(FServico.get(), &TServicoEmThread::Finalizado, this, [this] { entrar(Fase::Encerrada); });
}

// Show events come again, for instance after minimising; the phase check lets only the first one
// open the window's work.
void TfrmPrincipal::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    if (FFase == Fase::Criada)
        entrar(Fase::Aberta);
}

void TfrmPrincipal::entrar(Fase fase) {
    // The phase changes before the signal and the action, so code called from them, such as a
    // close event, already sees the new one.
    const Fase anterior = std::exchange(FFase, fase);
    emit FaseAlterada(fase);
    switch (fase) {
    case Fase::Aberta:
        // Coming back from the question with "No" also enters Aberta; FormShow must not run again
        // then, or it would reload the number and could start the service.
        if (anterior == Fase::Criada)
            FormShow();
        return;
    case Fase::Perguntando:
        perguntarEncerrar();
        return;
    case Fase::Encerrando:
        encerrar();
        return;
    case Fase::Encerrada:
        emit Finalizado();
        // FFase is already Encerrada, so closeEvent accepts this close instead of asking again.
        close();
        return;
    case Fase::Criada:
        return;
    }
}

// Runs once, at the first show. An automatic start goes through a zero timer, so the show event
// finishes before the service and the console are started.
void TfrmPrincipal::FormShow() {
    const TConfigChatbot chatbot = TConfigChatbot::Ler(FArquivoIni);
    // Emits textChanged when the number is not empty, which passes it on to the service.
    FEdit1->setText(chatbot.telefone);
    setWindowTitle(kTitulo + QStringLiteral(u" vers\u00E3o ") + TBotDAO::VersaoExe());
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    avisarVersaoDoNavegador();
    // The payment connections are set up by the service as soon as its data module is open.
    if (FIniciarServico || chatbot.iniciarAutomatico)
        QTimer::singleShot(0, this, &TfrmPrincipal::SpeedButton1Click);
}

void TfrmPrincipal::avisarVersaoDoNavegador() {
    const QString versao = QString::fromLatin1(qWebEngineChromiumVersion());
    qInfo().noquote() << "Navegador embutido: Chromium" << versao;
    if (versao.section(u'.', 0, 0).toInt() >= kChromiumMinimo || enderecoLocal(FRuntime.WhatsAppWebAddress()))
        return;
    FAvisos->Adicionar(
        QStringLiteral("O navegador embutido é o Chromium %1; o WhatsApp Web atual pede o Chromium "
                       "%2 ou mais novo. Compile o programa com o Qt 6.8 ou mais novo.")
            .arg(versao)
            .arg(kChromiumMinimo));
}

void TfrmPrincipal::SpeedButton1Click() {
    // Once the shutdown has begun, a click or a pending automatic start must not bring the service
    // back.
    if (FFase == Fase::Encerrando || FFase == Fase::Encerrada)
        return;
    // The service comes before the console, since unread chats reported before it runs would be
    // lost.
    FServico->IniciarServico();
    try {
        if (!FInject1->Auth(false))
            FInject1->FormQrCodeStart(true);
        // Also what a second click relies on: a form that is no longer showing is shown again.
        if (!FInject1->FormQrCodeShowing())
            FInject1->setFormQrCodeShowing(true);
    } catch (const EZEzuvedError& erro) {
        // An error from the bridge ends in a message box; the start already asked of the service
        // is not taken back.
        TDialogosQt::Mostrar(TDialogs::Kind::Error, windowTitle(), erro.Message());
    }
}

// The button says the service runs; pressed again it shows the console again, as it did before.
void TfrmPrincipal::servicoIniciado() {
    FSpeedButton1->setText(QStringLiteral(u"Servi\u00E7o iniciado"));
    FSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    FSpeedButton1->setToolTip(QStringLiteral(
        u"O servi\u00E7o est\u00E1 atendendo. Clique para mostrar de novo a janela do WhatsApp."));
}

void TfrmPrincipal::Inject1Connected() {
    atualizarConexao();
}

void TfrmPrincipal::atualizarConexao() {
    // The label says ONLINE only once the script answers; every loss and return is a notice.
    const QStringList avisos =
        FEstadoConexao.Atualizar(FInject1->Status(), FInject1->PageState(), QDateTime::currentDateTime());
    // Read after Atualizar, which renews the label's text along with the notices. The tool tip
    // carries the bridge's own wording of the status.
    FlblStatus->setText(FEstadoConexao.Rotulo());
    FlblStatus->setToolTip(FInject1->StatusToStr());
    for (const QString& aviso : avisos)
        FAvisos->Adicionar(aviso);
}

void TfrmPrincipal::SpeedButton2Click() {
    auto* dialogo =
        new QFileDialog(this, QStringLiteral("Carregar folder"), FPastaPrograma,
                        QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif);;Todos os arquivos (*)"));
    dialogo->setObjectName(QStringLiteral("OpenPictureDialog1"));
    // The dialog deletes itself on closing, as each click creates a new one.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    // The service only receives the path here; its answer comes back later through
    // folderCarregado.
    connect(dialogo, &QFileDialog::fileSelected, this, [this](const QString& arquivo) {
        if (!arquivo.isEmpty())
            FServico->CarregarFolder(arquivo);
    });
    // open() returns at once, so status and notices keep coming in while the operator chooses.
    dialogo->open();
}

void TfrmPrincipal::folderCarregado(bool ok, const QString& mensagem) {
    TDialogosQt::Mostrar(ok ? TDialogs::Kind::Information : TDialogs::Kind::Error, windowTitle(), mensagem);
}

void TfrmPrincipal::alertar(const QString& texto) {
    // The list keeps the text after the box has been closed.
    FAvisos->Adicionar(texto);
    TDialogosQt::Mostrar(TDialogs::Kind::Warning, windowTitle(), texto);
}

void TfrmPrincipal::mostrarQrCode(const QImage& imagem) {
    FQrCode = imagem;
    // Whole modules: a QR code scaled smoothly blurs.
    const QSize area = FimFluxoQRCode->size() - QSize(8, 8);
    // The side is a whole multiple of the image's width. The label leaves 224 x 172 pixels, so an
    // image 29 pixels wide is scaled by 172 / 29 = 5 to 145. An image wider than 172 keeps its own
    // size through the outer max, and the inner one prevents a division by zero for an empty
    // image.
    const int lado =
        std::max(1, std::min(area.width(), area.height()) / std::max(1, imagem.width())) * imagem.width();
    FimFluxoQRCode->setPixmap(
        QPixmap::fromImage(imagem.scaled(lado, lado, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void TfrmPrincipal::Sai1Click() {
    // Takes the same path as the window's close button: closeEvent, then the question.
    close();
}

void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
    if (FFase == Fase::Encerrada) {
        evento->accept();
        return;
    }
    // Refused in every phase but Encerrada, because the bridge and the service still have to be
    // shut down in order.
    evento->ignore();
    FormClose();
}

// A second close request while the question is open or the shutdown is running does nothing, so
// there is never a second box or a second shutdown. The number is saved before the question,
// whatever the answer.
void TfrmPrincipal::FormClose() {
    if (FFase == Fase::Perguntando || FFase == Fase::Encerrando)
        return;
    TConfigChatbot::GravarTelefone(FArquivoIni, FEdit1->text());
    entrar(Fase::Perguntando);
}

void TfrmPrincipal::perguntarEncerrar() {
    auto* pergunta =
        new QMessageBox(QMessageBox::Question, windowTitle(), InjectText(TTextKey::Text_ShutdownAsk),
                        QMessageBox::Yes | QMessageBox::No, this);
    pergunta->setObjectName(QStringLiteral("perguntaEncerrar"));
    // Enter pressed by accident keeps the program running.
    pergunta->setDefaultButton(QMessageBox::No);
    pergunta->setAttribute(Qt::WA_DeleteOnClose);
    // Any result other than Yes goes back to Aberta, which makes a later close request ask again.
    connect(pergunta, &QMessageBox::finished, this, [this](int resposta) {
        // No: the window stays (the own number is saved already).
        entrar(resposta == QMessageBox::Yes ? Fase::Encerrando : Fase::Aberta);
    });
    pergunta->open();
}

// The bridge shuts down first and the service follows in its callback.
void TfrmPrincipal::encerrar() {
    try {
        FInject1->ShutDown(false, [this](bool) { desligarServico(); });
    } catch (const EZEzuvedError& erro) {
        FAvisos->Adicionar(erro.Message());
        // The service must be ended here too: without it Finalizado would not come, the phase
        // would stay Encerrando and closeEvent would go on refusing to close the window.
        desligarServico();
    }
}

// Reached from the bridge's callback or after its error. The window stays open until Finalizado
// arrives and entrar moves to Encerrada.
void TfrmPrincipal::desligarServico() {
    // The manager and its conversations are disposed of and the data module closed on the bot thread.
    FServico->Encerrar();
}
