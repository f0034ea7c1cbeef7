#pragma once

#include "data/TParametrosConexao.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Settings of the terminal demo: command-line options first, then environment variables, then local
// defaults (the usual MariaDB socket, a payment provider double started in this process).
struct TConfigDemo {
    TParametrosConexao conexao;
    // Empty: start the payment provider double in this process.
    QUrl enderecoPsp;
    // Folder for the day's PIX exchange log; empty: a temporary folder.
    QString pasta;
    // The demo customer's phone, with country code; the chat id is this plus "@c.us".
    QString telefone = QStringLiteral("5511987654321");
    QString nomeCliente = QStringLiteral("Cliente Demo");

    // Reads the settings; on a bad value gives false with the reason in erro.
    static bool Ler(const QStringList& argumentos, TConfigDemo& config, QString& erro);
};
