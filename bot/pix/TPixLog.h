#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

// The daily exchange log with the payment provider: "PIX/yyyymmdd.txt" under the program folder. Credentials
// and tokens never reach the file in clear. Both payment connections may write to it from their own threads.
class TPixLog {
public:
    using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

    // Creates the PIX folder when missing; the file name is fixed by the given day.
    TPixLog(const QString& pastaPrograma, const QDate& dia);

    QString arquivo() const { return FArquivo; }

    // Values that must never appear in clear (credentials, current tokens). Very short values are not
    // searched for, they would garble unrelated text; the JSON fields that carry them are masked anyway.
    void adicionarSegredo(const QString& valor);
    void removerSegredo(const QString& valor);

    void registrar(const QString& metodo, const QString& endereco, const Cabecalhos& cabecalhos,
                   const QByteArray& corpo, int codigo, const QByteArray& resposta, const QString& erro);

    // The text as written: sensitive JSON fields, the Authorization header and every known secret masked.
    QByteArray mascarar(const QByteArray& texto) const;

    static QString NomeArquivo(const QString& pastaPrograma, const QDate& dia);

private:
    QByteArray mascararCorpo(const QByteArray& corpo) const;

    QString FArquivo;
    mutable QMutex FMutex;
    QStringList FSegredos;
};
