/*
 * Nothing is cached here: a read or a write loads the whole file again, so it sees what another
 * program saved in between. The text is split into lines, the section's header is found by a
 * linear scan, and the key is then sought only up to the next header. Writing changes that list of
 * lines and saves it through a temporary file that replaces the old one on success.
 */
#include "data/TIniFile.h"

#include "data/TCodepage1252.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

namespace {

bool ehSecao(const QString& linha, QString* nome) {
    // Text after the closing bracket is ignored, so "[A] x" opens section A, while "[A" is no
    // header and leaves nome untouched.
    const QString t = linha.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype fim = t.indexOf(u']');
    if (fim < 0)
        return false;
    if (nome)
        *nome = t.mid(1, fim - 1).trimmed();
    return true;
}

bool mesmoNome(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool chaveDe(const QString& linha, QString* chave, QString* valor) {
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype igual = linha.indexOf(u'=');
    if (igual < 0)
        return false;
    *chave = linha.left(igual).trimmed();
    if (valor)
        *valor = linha.mid(igual + 1).trimmed();
    return true;
}

} // namespace

TIniFile::TIniFile(QString caminho) : FCaminho(std::move(caminho)) {}

TIniFile::Linhas TIniFile::le() const {
    Linhas resultado;
    QFile arquivo(FCaminho);
    // With no file the result keeps its default CRLF, which WriteString then uses for the file it
    // creates.
    if (!arquivo.open(QIODevice::ReadOnly))
        return resultado;
    QString texto = TCodepage1252::decodifica(arquivo.readAll());
    // Must run before the replacement below, which erases the difference between the two kinds of
    // break.
    if (!texto.contains(QStringLiteral("\r\n")) && texto.contains(u'\n'))
        resultado.quebra = QStringLiteral("\n");
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    resultado.linhas = texto.split(u'\n');
    // A final line break leaves one empty element that is not a line of its own.
    if (!resultado.linhas.isEmpty() && resultado.linhas.last().isEmpty())
        resultado.linhas.removeLast();
    return resultado;
}

qsizetype TIniFile::achaSecao(const QStringList& linhas, const QString& secao) {
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QString nome;
        if (ehSecao(linhas.at(i), &nome) && mesmoNome(nome, secao))
            return i;
    }
    return -1;
}

// For the last section this is the size of the list, so the result serves both as an exclusive
// bound and as an insertion position.
qsizetype TIniFile::fimDaSecao(const QStringList& linhas, qsizetype inicio) {
    qsizetype i = inicio + 1;
    while (i < linhas.size() && !ehSecao(linhas.at(i), nullptr))
        ++i;
    return i;
}

qsizetype TIniFile::achaChave(const QStringList& linhas, qsizetype inicio, const QString& chave) {
    const qsizetype fim = fimDaSecao(linhas, inicio);
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        QString nome;
        if (chaveDe(linhas.at(i), &nome, nullptr) && mesmoNome(nome, chave))
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
    const Linhas conteudo = le();
    const qsizetype s = achaSecao(conteudo.linhas, secao);
    if (s < 0)
        return padrao;
    // The default stands in only for an absent key; "key=" yields an empty text.
    const qsizetype k = achaChave(conteudo.linhas, s, chave);
    if (k < 0)
        return padrao;
    QString nome;
    QString valor;
    chaveDe(conteudo.linhas.at(k), &nome, &valor);
    return valor;
}

bool TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    Linhas conteudo = le();
    QStringList& linhas = conteudo.linhas;
    const QString linhaNova = chave.trimmed() + u'=' + valor;
    const qsizetype s = achaSecao(linhas, secao);
    if (s < 0) {
        linhas << u'[' + secao.trimmed() + u']' << linhaNova;
    } else if (const qsizetype k = achaChave(linhas, s, chave); k >= 0) {
        linhas[k] = linhaNova;
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        qsizetype pos = fimDaSecao(linhas, s);
        // For "[A]", "x=1", "", "[B]" the position falls from 3 to 2, just after "x=1". Stopping
        // at s keeps the key below its header when the section is blank.
        while (pos - 1 > s && linhas.at(pos - 1).trimmed().isEmpty())
            --pos;
        linhas.insert(pos, linhaNova);
    }
    QSaveFile arquivo(FCaminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(TCodepage1252::codifica(linhas.join(conteudo.quebra) + conteudo.quebra));
    // A write that failed earlier also makes commit return false, and the old file then stays as
    // it was.
    return arquivo.commit();
}
