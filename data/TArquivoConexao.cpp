#include "data/TArquivoConexao.h"

#include "common/TCodepage1252.h"
#include "data/EErroBanco.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

constexpr qsizetype kRotulo = 12;
constexpr qsizetype kValor = 50;

// The line must exist, which Ler ensures by counting the lines first. A line shorter than the
// label gives an empty value.
QString valorDaLinha(const QStringList& linhas, int indice) {
    return linhas.at(indice).mid(kRotulo, kValor);
}

QString rotulado(const QString& rotulo, const QString& valor) {
    return rotulo.leftJustified(kRotulo, u' ', true) + valor;
}

} // namespace

QString TArquivoConexao::Desencripta(const QString& valor, unsigned char chave) {
    QByteArray bytes = TCodepage1252::codifica(valor).left(255);
    for (char& b : bytes)
        b = static_cast<char>(static_cast<unsigned char>(b) ^ chave);
    return TCodepage1252::decodifica(bytes);
}

unsigned char TArquivoConexao::ChaveDe(const QString& texto) {
    bool ok = false;
    // Base 0 takes the base from the prefix: "0x1F" gives 31, and a leading zero means octal, so
    // "010" gives 8.
    const uint valor = texto.trimmed().toUInt(&ok, 0);
    return ok && valor >= 1 && valor <= 255 ? static_cast<unsigned char>(valor) : ChavePadrao;
}

TParametrosConexao TArquivoConexao::Ler(const QString& caminho, unsigned char chave) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EErroBanco(QStringLiteral("Não foi possível ler o arquivo de conexão \"%1\".").arg(caminho));
    QString texto = TCodepage1252::decodifica(arquivo.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(u'\n');
    // A closing line break leaves an empty last element, which must not count towards the seven
    // lines required.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.size() < 7)
        throw EErroBanco(QStringLiteral("Arquivo de conexão \"%1\" incompleto.").arg(caminho));
    TParametrosConexao conexao;
    conexao.banco = Desencripta(valorDaLinha(linhas, 2), chave);
    conexao.host = Desencripta(valorDaLinha(linhas, 3), chave);
    conexao.usuario = Desencripta(valorDaLinha(linhas, 4), chave);
    conexao.senha = Desencripta(valorDaLinha(linhas, 5), chave);
    // Blanks are trimmed while still scrambled, since after the exclusive or they would no longer
    // be blanks.
    const QString porta = Desencripta(valorDaLinha(linhas, 6).trimmed(), chave);
    bool ok = false;
    conexao.porta = porta.toInt(&ok, 10);
    if (!ok)
        throw EErroBanco(QStringLiteral("'%1' is not a valid integer value").arg(porta));
    return conexao;
}

bool TArquivoConexao::Gravar(const QString& caminho, const TParametrosConexao& conexao, unsigned char chave) {
    // A value the reader would cut, or whose scrambled form would break its line, cannot be stored.
    for (const QString& valor : {conexao.banco, conexao.host, conexao.usuario, conexao.senha}) {
        // The key can turn an ordinary character into a line break: with 0xA7, the byte 0xAA (ª)
        // becomes 0x0D.
        const QByteArray bytes = TCodepage1252::codifica(Desencripta(valor, chave));
        if (valor.size() > kValor || bytes.contains('\r') || bytes.contains('\n'))
            return false;
    }
    const QStringList linhas = {
        QStringLiteral("[CONEXAO]"),
        QStringLiteral("TIPO        MYSQL"),
        rotulado(QStringLiteral("BANCO"), Desencripta(conexao.banco, chave)),
        rotulado(QStringLiteral("SERVIDOR"), Desencripta(conexao.host, chave)),
        rotulado(QStringLiteral("USUARIO"), Desencripta(conexao.usuario, chave)),
        rotulado(QStringLiteral("SENHA"), Desencripta(conexao.senha, chave)),
        rotulado(QStringLiteral("PORTA"), Desencripta(QString::number(conexao.porta), chave)),
    };
    // The data goes to a temporary file that replaces the old one at commit, so a failed write
    // leaves the previous file in place.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(TCodepage1252::codifica(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return arquivo.commit();
}
