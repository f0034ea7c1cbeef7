#pragma once

#include "app/TEstadoConexao.h"
#include "bot/servico/TResumoCobranca.h"
#include "bot/servico/TResumoConversa.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class TCEFConfig;
class TListaAvisos;
class TPainelOperador;
class TServicoEmThread;
class ZEzuved;

// The operator's window. It owns the WhatsApp bridge (Inject1) and the service on the bot thread, starts the
// service, logs WhatsApp in, uploads the catalogue picture, shows the state of the bot and closes the program
// in order. It never waits for the database, the provider or the dialogue: it hands work over and shows what
// comes back. It carries no bridge event to the service: the service listens to the bridge itself.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int Largura = 787;
    static constexpr int Altura = 464;

    // Where the window stands in its life; moved only by entrar(), which does what entering a phase means.
    enum class Fase : std::uint8_t {
        Criada,      // built, not shown yet
        Aberta,      // shown (FormShow has run): the operator works
        Perguntando, // the closing question is open
        Encerrando,  // the operator said yes: the bridge and then the service are shutting down
        Encerrada,   // everything is down; the window closes for good
    };
    Q_ENUM(Fase)

    // pastaPrograma: ERP.INI, the connection file, the logs. iniciarServico: start the service when shown.
    TfrmPrincipal(TCEFConfig& runtime, const QString& pastaPrograma, bool iniciarServico,
                  QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    ZEzuved& Inject1() const { return *FInject1; }
    TServicoEmThread& Servico() const { return *FServico; }
    TListaAvisos& Avisos() const { return *FAvisos; }
    TPainelOperador& Painel() const { return *FPainel; }
    QToolButton* SpeedButton1() const { return FSpeedButton1; }
    QToolButton* SpeedButton2() const { return FSpeedButton2; }
    QLabel* lblStatus() const { return FlblStatus; }
    QLineEdit* Edit1() const { return FEdit1; }
    QLabel* imFluxoQRCode() const { return FimFluxoQRCode; }
    const QImage& QrCodeAtual() const { return FQrCode; }
    const TEstadoConexao& EstadoConexao() const { return FEstadoConexao; }
    Fase FaseAtual() const { return FFase; }
    // The window has closed in order: the bridge is down, the service closed and its thread ended.
    bool Encerrado() const { return FFase == Fase::Encerrada; }

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Inject1Connected();
    void Sai1Click();

signals:
    void FaseAlterada(TfrmPrincipal::Fase fase);
    void Finalizado();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarJanela();
    QWidget* montarTopo();
    QWidget* montarColunaEsquerda();
    QLabel* montarEnviosAguardando(QWidget* topo);
    void configurarInject1();
    void ligarServico();
    void atualizarConexao();
    void servicoIniciado();
    void mostrarQrCode(const QImage& imagem);
    void alertar(const QString& texto);
    void folderCarregado(bool ok, const QString& mensagem);
    void avisarVersaoDoNavegador();
    void FormClose();
    void entrar(Fase fase);
    void perguntarEncerrar();
    void encerrar();
    void desligarServico();

    TCEFConfig& FRuntime;
    QString FPastaPrograma;
    QString FArquivoIni;
    bool FIniciarServico;
    ZEzuved* FInject1; // child
    std::unique_ptr<TServicoEmThread> FServico;
    QToolButton* FSpeedButton1 = nullptr;
    QToolButton* FSpeedButton2 = nullptr;
    QLabel* FlblStatus = nullptr;
    QLineEdit* FEdit1 = nullptr;
    QLabel* FimFluxoQRCode = nullptr;
    QLabel* FImage3 = nullptr;
    TListaAvisos* FAvisos = nullptr;
    TPainelOperador* FPainel = nullptr;
    QImage FQrCode;
    TEstadoConexao FEstadoConexao;
    Fase FFase = Fase::Criada;
};
