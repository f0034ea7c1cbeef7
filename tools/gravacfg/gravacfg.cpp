// Writes the connection file that the bot reads at start-up, scrambled with the same key.
#include "data/TArquivoConexao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// Exit codes are 0 when the file was written, 1 when writing failed and 2 for missing or malformed
// arguments.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gravacfg"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a scrambled connection file (e.g. BRIVO.CFG) from plain connection values.\n"
                       "The password is read from the standard input when --senha-stdin is given."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("the connection file to write"));
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("database name"),
                                   QStringLiteral("nome"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("server host"),
                                  QStringLiteral("host"), QStringLiteral("localhost"));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("server port"),
                                   QStringLiteral("porta"), QStringLiteral("3306"));
    const QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("user name"),
                                     QStringLiteral("nome"));
    const QCommandLineOption senha(QStringLiteral("senha"),
                                   QStringLiteral("password (visible to other users of the "
                                                  "machine; prefer --senha-stdin)"),
                                   QStringLiteral("senha"));
    const QCommandLineOption senhaStdin(QStringLiteral("senha-stdin"),
                                        QStringLiteral("read the password from stdin"));
    const QCommandLineOption chave(
        QStringLiteral("chave"),
        QStringLiteral("scrambling key, 1 to 255 (as [CHATBOT] CHAVE CFG in ERP.INI)"),
        QStringLiteral("chave"));
    parser.addOptions({banco, host, porta, usuario, senha, senhaStdin, chave});
    // Handles --help and unknown options itself and ends the program there, so the code below sees
    // only known options.
    parser.process(app);

    QTextStream erro(stderr);
    const QStringList args = parser.positionalArguments();
    // Exactly one file name, a database and a user are required. The host and port have defaults,
    // so "localhost" and "3306" apply when they are left out.
    if (args.size() != 1 || !parser.isSet(banco) || !parser.isSet(usuario)) {
        erro << "uso: gravacfg ARQUIVO --banco NOME --usuario NOME [--host H] [--porta P] [--senha S | "
                "--senha-stdin]"
                " [--chave K]\n";
        return 2;
    }
    TParametrosConexao c;
    c.banco = parser.value(banco);
    c.host = parser.value(host);
    c.usuario = parser.value(usuario);
    c.senha = parser.value(senha);
    // Standard input wins over --senha when both are given. Only the first line is taken, without
    // its line break, so a password piped from echo arrives without a trailing newline.
    if (parser.isSet(senhaStdin)) {
        QTextStream entrada(stdin);
        c.senha = entrada.readLine();
    }
    bool ok = false;
    // The port is trimmed before conversion, so " 3307 " gives 3307, while "33x7" leaves ok false
    // and nothing is written.
    c.porta = parser.value(porta).trimmed().toInt(&ok);
    if (!ok) {
        erro << "porta inválida: " << parser.value(porta) << '\n';
        return 2;
    }
    // ChaveDe receives an empty text when --chave is absent. The bot must end up with the same
    // key, since the file is scrambled with it.
    const unsigned char k = TArquivoConexao::ChaveDe(parser.value(chave));
    // The result of Gravar is the only sign of a value that cannot be stored, so it decides the
    // exit code.
    if (!TArquivoConexao::Gravar(args.first(), c, k)) {
        erro << "não foi possível gravar " << args.first()
             << " (valores de até 50 caracteres; alguns caracteres não podem ser gravados com esta chave)\n";
        return 1;
    }
    return 0;
}
