#pragma once

#include "data/TParametrosConexao.h"

#include <QByteArray>
#include <QString>

// The connection file: plain text lines, numbered from 0, where lines 2 to 6 hold, from their 13th character
// and for at most 50 characters, the database name, host, user, password and port, each scrambled with a
// one-byte key (exclusive or). Lines 0 and 1 and the 12-character labels are not read.
class TArquivoConexao {
public:
    // The key used unless ERP.INI ([CHATBOT] "CHAVE CFG") names another one.
    static constexpr unsigned char ChavePadrao = 0xA7;

    // Reads the file; throws EErroBanco when it cannot be read, is too short or the port is not a number.
    static TParametrosConexao Ler(const QString& caminho, unsigned char chave = ChavePadrao);
    // Writes a file that Ler reads back as the given values (the socket is not part of the file).
    // False when it cannot be written.
    static bool Gravar(const QString& caminho, const TParametrosConexao& conexao,
                       unsigned char chave = ChavePadrao);

    // Scrambles or unscrambles a value (the operation is its own inverse): Windows-1252, at most 255 bytes,
    // each byte combined with the key.
    static QString Desencripta(const QString& valor, unsigned char chave = ChavePadrao);
    // The key written in ERP.INI as a decimal or "0x" number from 1 to 255; the default otherwise.
    static unsigned char ChaveDe(const QString& texto);
};
