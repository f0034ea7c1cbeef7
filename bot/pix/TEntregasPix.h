#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The charge's messages of one order (its text and the copy-and-paste code), until WhatsApp has confirmed
// every one of them.
struct TMensagensCobranca {
    TMensagensCobranca() = default;
    TMensagensCobranca(QString orderId, QString chatId, QStringList textos, QList<bool> confirmadas,
                       int emEnvio, quint64 rodada);

    QString orderId;
    QString chatId;
    QStringList textos;
    QList<bool> confirmadas;
    int emEnvio = 0;    // sends of the current round still on their way
    quint64 rodada = 0; // answers of an older round are ignored
    QStringList ids;    // the id WhatsApp gave each message, once known (asked for before a new copy)

    bool TodasConfirmadas() const { return !confirmadas.contains(false); }
};

// The entrance code of one paid order, until the passes no longer list the order.
struct TCodigoEntrega {
    QString chatId;
    QString pedido;
    QString texto;           // the text sent, kept so that a copy goes out with the same words
    QString id;              // the id WhatsApp gave it, once known
    bool emEnvio = false;    // a send is on its way (not kept across runs)
    bool confirmado = false; // WhatsApp confirmed it; only the database mark may be due
    bool marcado = false;    // marked sent; kept until the passes no longer list the order
};

// What the payment follow-up still has to deliver, kept in a small file of the program's folder so that it
// survives a restart: the charges by order number, the codes by the provider's order id. Written whole
// (atomically) after every change; read once at start. On the bot thread.
class TEntregasPix {
public:
    explicit TEntregasPix(QString arquivo) : FArquivo(std::move(arquivo)) {}

    static QString NomeArquivo(const QString& pastaPrograma);

    // What the file holds; nothing when it is missing or unreadable. Nothing is on its way after a restart.
    void Ler(QHash<int, TMensagensCobranca>& cobrancas, QHash<QString, TCodigoEntrega>& codigos) const;
    // False when the file could not be written.
    bool Gravar(const QHash<int, TMensagensCobranca>& cobrancas,
                const QHash<QString, TCodigoEntrega>& codigos) const;

private:
    QString FArquivo;
};
