#include "bot/pix/TEntregasPix.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <utility>

namespace {

QJsonArray lista(const QStringList& textos) {
    return QJsonArray::fromStringList(textos);
}

QStringList textosDe(const QJsonValue& valor) {
    QStringList out;
    for (const QJsonValue& item : valor.toArray())
        out << item.toString();
    return out;
}

QJsonObject cobrancaJson(int pedido, const TMensagensCobranca& c) {
    QJsonArray confirmadas;
    for (const bool confirmada : c.confirmadas)
        confirmadas.append(confirmada);
    return {{QStringLiteral("pedido"), pedido},           {QStringLiteral("orderId"), c.orderId},
            {QStringLiteral("chatId"), c.chatId},         {QStringLiteral("textos"), lista(c.textos)},
            {QStringLiteral("confirmadas"), confirmadas}, {QStringLiteral("ids"), lista(c.ids)}};
}

TMensagensCobranca cobrancaDe(const QJsonObject& o) {
    TMensagensCobranca c(o.value(QStringLiteral("orderId")).toString(),
                         o.value(QStringLiteral("chatId")).toString(),
                         textosDe(o.value(QStringLiteral("textos"))), {}, 0, 0);
    const QJsonArray confirmadas = o.value(QStringLiteral("confirmadas")).toArray();
    for (qsizetype i = 0; i < c.textos.size(); ++i)
        c.confirmadas << (i < confirmadas.size() && confirmadas.at(i).toBool());
    c.ids = textosDe(o.value(QStringLiteral("ids")));
    while (c.ids.size() < c.textos.size())
        c.ids << QString();
    return c;
}

} // namespace

TMensagensCobranca::TMensagensCobranca(QString orderId_, QString chatId_, QStringList textos_,
                                       QList<bool> confirmadas_, int emEnvio_, quint64 rodada_)
    : orderId(std::move(orderId_)), chatId(std::move(chatId_)), textos(std::move(textos_)),
      confirmadas(std::move(confirmadas_)), emEnvio(emEnvio_), rodada(rodada_), ids(textos.size()) {}

QString TEntregasPix::NomeArquivo(const QString& pastaPrograma) {
    return QDir(pastaPrograma).filePath(QStringLiteral("entregas_pix.json"));
}

void TEntregasPix::Ler(QHash<int, TMensagensCobranca>& cobrancas,
                       QHash<QString, TCodigoEntrega>& codigos) const {
    QFile arquivo(FArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    const QJsonObject raiz = QJsonDocument::fromJson(arquivo.readAll()).object();
    for (const QJsonValue& item : raiz.value(QStringLiteral("cobrancas")).toArray()) {
        const QJsonObject o = item.toObject();
        const TMensagensCobranca c = cobrancaDe(o);
        if (!c.textos.isEmpty())
            cobrancas.insert(o.value(QStringLiteral("pedido")).toInt(), c);
    }
    for (const QJsonValue& item : raiz.value(QStringLiteral("codigos")).toArray()) {
        const QJsonObject o = item.toObject();
        TCodigoEntrega codigo;
        codigo.chatId = o.value(QStringLiteral("chatId")).toString();
        codigo.pedido = o.value(QStringLiteral("pedido")).toString();
        codigo.texto = o.value(QStringLiteral("texto")).toString();
        codigo.id = o.value(QStringLiteral("id")).toString();
        codigo.confirmado = o.value(QStringLiteral("confirmado")).toBool();
        codigo.marcado = o.value(QStringLiteral("marcado")).toBool();
        const QString orderId = o.value(QStringLiteral("orderId")).toString();
        if (!orderId.isEmpty() && !codigo.texto.isEmpty())
            codigos.insert(orderId, codigo);
    }
}

bool TEntregasPix::Gravar(const QHash<int, TMensagensCobranca>& cobrancas,
                          const QHash<QString, TCodigoEntrega>& codigos) const {
    QJsonArray listaCobrancas;
    for (auto it = cobrancas.cbegin(); it != cobrancas.cend(); ++it)
        listaCobrancas.append(cobrancaJson(it.key(), it.value()));
    QJsonArray listaCodigos;
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it)
        listaCodigos.append(QJsonObject{{QStringLiteral("orderId"), it.key()},
                                        {QStringLiteral("chatId"), it->chatId},
                                        {QStringLiteral("pedido"), it->pedido},
                                        {QStringLiteral("texto"), it->texto},
                                        {QStringLiteral("id"), it->id},
                                        {QStringLiteral("confirmado"), it->confirmado},
                                        {QStringLiteral("marcado"), it->marcado}});
    QSaveFile arquivo(FArquivo);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(QJsonDocument(QJsonObject{{QStringLiteral("cobrancas"), listaCobrancas},
                                            {QStringLiteral("codigos"), listaCodigos}})
                      .toJson(QJsonDocument::Compact));
    return arquivo.commit();
}
