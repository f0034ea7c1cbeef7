/*
 * Appends each provider exchange to a text file after masking it in two passes: JSON fields by
 * their name, then known secret values wherever they stand in the text. registrar builds the whole
 * entry in memory from masked parts and writes it in one go. One mutex guards both the secret list
 * and the file, so entries from two threads don't mix.
 */
#include "bot/pix/TPixLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace {

const QByteArray mascara = QByteArrayLiteral("***");
constexpr qsizetype tamanhoMinimoSegredo = 6;

bool campoSensivel(const QString& nome) {
    static const QStringList campos{QStringLiteral("access_key"), QStringLiteral("secret_key"),
                                    QStringLiteral("client_id"), QStringLiteral("access_token"),
                                    QStringLiteral("refresh_token")};
    return campos.contains(nome, Qt::CaseInsensitive);
}

QJsonValue mascararValor(const QJsonValue& valor);

// Changes and returns its own copy. A sensitive name hides its whole value, even an object or a
// list; other values are searched deeper, so {"a":{"client_id":"x"}} becomes
// {"a":{"client_id":"***"}}.
QJsonObject mascararObjeto(QJsonObject objeto) {
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        it.value() =
            campoSensivel(it.key()) ? QJsonValue(QString::fromLatin1(mascara)) : mascararValor(it.value());
    return objeto;
}

QJsonValue mascararValor(const QJsonValue& valor) {
    if (valor.isObject())
        return mascararObjeto(valor.toObject());
    if (valor.isArray()) {
        QJsonArray lista;
        for (const QJsonValue& item : valor.toArray())
            lista.append(mascararValor(item));
        return lista;
    }
    return valor;
}

} // namespace

TPixLog::TPixLog(const QString& pastaPrograma, const QDate& dia) : FArquivo(NomeArquivo(pastaPrograma, dia)) {
    // The result is not checked: without the folder the file does not open, and registrar then
    // drops the entry.
    QDir(pastaPrograma).mkpath(QStringLiteral("PIX"));
}

QString TPixLog::NomeArquivo(const QString& pastaPrograma, const QDate& dia) {
    return QDir(pastaPrograma)
        .filePath(QStringLiteral("PIX/") + dia.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
}

void TPixLog::adicionarSegredo(const QString& valor) {
    QMutexLocker lock(&FMutex);
    if (valor.size() >= tamanhoMinimoSegredo && !FSegredos.contains(valor))
        FSegredos.append(valor);
}

void TPixLog::removerSegredo(const QString& valor) {
    QMutexLocker lock(&FMutex);
    FSegredos.removeAll(valor);
}

QByteArray TPixLog::mascararCorpo(const QByteArray& corpo) const {
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(corpo, &erro);
    // Text that is not JSON, such as a header value or the empty body of a GET, comes back
    // unchanged; mascarar still searches it for known secrets.
    if (erro.error != QJsonParseError::NoError)
        return corpo;
    // The body is written again from the parsed object, so spacing and key order in the log can
    // differ from what was exchanged.
    if (documento.isObject())
        return QJsonDocument(mascararObjeto(documento.object())).toJson(QJsonDocument::Compact);
    if (documento.isArray())
        return QJsonDocument(mascararValor(documento.array()).toArray()).toJson(QJsonDocument::Compact);
    return corpo;
}

QByteArray TPixLog::mascarar(const QByteArray& texto) const {
    QByteArray resultado = mascararCorpo(texto);
    // Taken after mascararCorpo, which reads no member; only the walk through FSegredos needs the
    // lock.
    QMutexLocker lock(&FMutex);
    for (const QString& segredo : FSegredos)
        resultado.replace(segredo.toUtf8(), mascara);
    return resultado;
}

void TPixLog::registrar(const QString& metodo, const QString& endereco, const Cabecalhos& cabecalhos,
                        const QByteArray& corpo, int codigo, const QByteArray& resposta,
                        const QString& erro) {
    QByteArray entrada = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    entrada += ' ' + metodo.toUtf8() + ' ' + endereco.toUtf8() + "\r\n";
    for (const auto& [nome, valor] : cabecalhos) {
        // This header is replaced whole, so its token stays hidden even when FSegredos does not
        // hold it.
        const bool credencial = nome.compare("Authorization", Qt::CaseInsensitive) == 0;
        entrada += nome + ": " + (credencial ? QByteArray("Bearer ") + mascara : mascarar(valor)) + "\r\n";
    }
    entrada += "Body: " + mascarar(corpo) + "\r\n";
    entrada += "Result: " + QByteArray::number(codigo);
    if (!erro.isEmpty())
        entrada += ' ' + mascarar(erro.toUtf8());
    entrada += "\r\nResponse: " + mascarar(resposta) + "\r\n\r\n";

    // Locked only now because mascarar takes the same non-recursive mutex; holding it while the
    // entry is built would deadlock.
    QMutexLocker lock(&FMutex);
    QFile arquivo(FArquivo);
    // A log that cannot be written must never stop a payment.
    if (arquivo.open(QIODevice::Append))
        arquivo.write(entrada);
}
