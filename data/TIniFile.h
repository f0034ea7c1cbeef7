#pragma once

#include <QString>
#include <QStringList>

// An INI file with the rules of the classic Windows profile API: section and key names compared without
// regard to case and trimmed of blanks (so keys may contain blanks, "SERVIDOR LOGADO"), values trimmed,
// text in Windows-1252. Writing changes only the line of the key (or adds it) and keeps every other line,
// comment and line ending as it was; the file is created when missing. A missing file or key reads as the
// default.
class TIniFile {
public:
    explicit TIniFile(QString caminho);

    const QString& FileName() const { return FCaminho; }
    QString ReadString(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    // False when the file cannot be written.
    bool WriteString(const QString& secao, const QString& chave, const QString& valor);

private:
    struct Linhas {
        QStringList linhas;
        QString quebra = QStringLiteral("\r\n");
    };
    Linhas le() const;
    // Index of the section's header line, -1 when absent.
    static qsizetype achaSecao(const QStringList& linhas, const QString& secao);
    // Index of the key's line inside the section that starts after inicio, -1 when absent.
    static qsizetype achaChave(const QStringList& linhas, qsizetype inicio, const QString& chave);
    static qsizetype fimDaSecao(const QStringList& linhas, qsizetype inicio);

    QString FCaminho;
};
