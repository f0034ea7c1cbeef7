#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>

enum class TSituacaoConversa : std::uint8_t {
    saIndefinido,
    saNova,
    saEmAtendimento,
    saEmEspera,
    saInativa,
    saFinalizada,
};

enum class TTipoUsuario : std::uint8_t { tpCliente, tpAdm };

class TBotConversa;
// A notification that takes the conversation that raises it.
using TNotifyConversa = std::function<void(TBotConversa& Conversa)>;

// One WhatsApp chat the bot is serving: who the customer is, where the dialogue stands, and the idle timer
// that ends the conversation when the customer stays silent while being served.
class TBotConversa : public QObject {
    Q_OBJECT
public:
    explicit TBotConversa(QObject* owner = nullptr);
    ~TBotConversa() override;

    TTipoUsuario TipoUsuario() const { return FTipoUsuario; }
    void setTipoUsuario(TTipoUsuario value) { FTipoUsuario = value; }
    TSituacaoConversa Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoConversa value);
    const QString& ID() const { return FID; }
    void setID(const QString& value) { FID = value; }
    const QString& Telefone() const { return FTelefone; }
    void setTelefone(const QString& value) { FTelefone = value; }
    long double IDMensagem() const { return FIDMensagem; }
    void setIDMensagem(long double value) { FIDMensagem = value; }
    // The web client's id of the message last taken: with the time stamp it tells a repeat of that message
    // from another one written within the same second.
    const QString& ChaveMensagem() const { return FChaveMensagem; }
    void setChaveMensagem(const QString& value) { FChaveMensagem = value; }
    const QString& Nome() const { return FNome; }
    void setNome(const QString& value) { FNome = value; }
    int Etapa() const { return FEtapa; }
    void setEtapa(int value) { FEtapa = value; }
    const QString& Pergunta() const { return FPergunta; }
    void setPergunta(const QString& value) { FPergunta = value; }
    const QString& Resposta() const { return FResposta; }
    void setResposta(const QString& value) { FResposta = value; }
    long double Lat() const { return FLat; }
    void setLat(long double value) { FLat = value; }
    long double Lng() const { return FLng; }
    void setLng(long double value) { FLng = value; }
    int TempoInatividade() const { return FTempoInatividade; }
    void SetTempoInatividade(int milliseconds);
    const TNotifyConversa& OnSituacaoAlterada() const { return FOnSituacaoAlterada; }
    void setOnSituacaoAlterada(TNotifyConversa handler) { FOnSituacaoAlterada = std::move(handler); }
    const TNotifyConversa& OnRespostaRecebida() const { return FOnRespostaRecebida; }
    void setOnRespostaRecebida(TNotifyConversa handler) { FOnRespostaRecebida = std::move(handler); }
    int IDPedido() const { return FIDPedido; }
    void setIDPedido(int value) { FIDPedido = value; }
    QDate DataPedido() const { return FDataPedido; }
    void setDataPedido(QDate value) { FDataPedido = value; }
    int IDInc() const { return FIDInc; }
    void setIDInc(int value) { FIDInc = value; }
    int Usuario() const { return FUsuario; }
    void setUsuario(int value) { FUsuario = value; }
    int Cliente() const { return FCliente; }
    void setCliente(int value) { FCliente = value; }
    int Produto() const { return FProduto; }
    void setProduto(int value) { FProduto = value; }
    const QString& Qrcod() const { return FQrCod; }
    void setQrcod(const QString& value) { FQrCod = value; }
    const QString& Order_id() const { return FOrder_id; }
    void setOrder_id(const QString& value) { FOrder_id = value; }
    const QString& Cpf() const { return Fcpf; }
    void setCpf(const QString& value) { Fcpf = value; }
    // When the dialogue last took this conversation up (UTC); invalid before the first time.
    const QDateTime& UltimaInteracao() const { return FUltimaInteracao; }
    void setUltimaInteracao(const QDateTime& value) { FUltimaInteracao = value; }

    // Waiting for an answer from outside (the payment provider) before the dialogue can go on: the
    // customer's messages meanwhile are kept in their order and taken up once the answer is in, and the
    // silence of a customer who is waiting for the bot does not end the conversation.
    bool Aguardando() const { return FAguardando; }
    void Aguardar() { FAguardando = true; }
    // The answer is in: restarts the idle countdown and hands the kept messages to OnRespostaRecebida.
    void Liberar();
    void GuardarResposta(const QString& resposta) { FRespostasGuardadas.append(resposta); }
    bool TemRespostaGuardada() const { return !FRespostasGuardadas.isEmpty(); }
    // The oldest kept message becomes the answer; false when none is kept.
    bool RetomarResposta();

signals:
    // The wait for an outside answer is over (after the kept messages were taken up).
    void Liberada();

public:
    // Restarts the idle countdown while the conversation is new or in service.
    void ReiniciarTimer();
    // Whether the idle countdown is running (for diagnostics and tests).
    bool TimerAtivo() const;
    // Milliseconds left of the idle countdown; -1 while it is not running (for diagnostics and tests).
    int TempoRestante() const;

private:
    void TimerSleepExecute();

    TTipoUsuario FTipoUsuario = TTipoUsuario::tpCliente;
    TSituacaoConversa FSituacao = TSituacaoConversa::saIndefinido;
    QString FID;
    QString FTelefone;
    long double FIDMensagem = 0;
    QString FChaveMensagem;
    QString FNome;
    int FEtapa = 0;
    QString FPergunta;
    QString FResposta;
    long double FLat = 0;
    long double FLng = 0;
    int FTempoInatividade = 0;
    QTimer* FTimerSleep; // child of this object
    TNotifyConversa FOnSituacaoAlterada;
    TNotifyConversa FOnRespostaRecebida;
    int FIDPedido = 0;
    QDate FDataPedido;
    int FIDInc = 0;
    int FUsuario = 0;
    int FCliente = 0;
    int FProduto = 0;
    QString FQrCod;
    QString FOrder_id;
    QString Fcpf;
    QDateTime FUltimaInteracao;
    bool FAguardando = false;
    QStringList FRespostasGuardadas;
};
