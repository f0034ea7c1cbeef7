/*
 * Decides whether the shipped script replaces the one in the target folder. Provisionar reads the
 * version out of both files through VersaoDoArquivo, weighs them with CompararVersoes and copies
 * only when the target has no readable version or a lower one. An empty version string therefore
 * means "replace" for the target.
 */
#include "bridge/script/TProvisaoScript.h"

#include "bridge/script/TCSVImport.h"
#include "bridge/script/ZEzuvedJS.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

QString TProvisaoScript::VersaoDoArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    const QStringList linhas = ZEzuvedJS::SplitLines(arquivo.readAll());
    if (linhas.size() < ZEzuvedJS_JSLinhasMInimas || !linhas[0].contains(QLatin1Char(';')))
        return {};
    // The first two lines are a CSV header and its value row, each behind a two-character prefix
    // that mid(2) cuts off before parsing.
    TCSVImport cabecalho;
    if (!cabecalho.ImportarCSV_viaTexto(linhas[0].mid(2) + QLatin1Char('\n') + linhas[1].mid(2)) ||
        cabecalho.RecordCount() < 1 || !cabecalho.HasField(QStringLiteral("Version_JS")))
        return {};
    if (!linhas.join(QLatin1Char('\n')).contains(QStringLiteral("window.WAPI")))
        return {};
    return cabecalho.Value(0, QStringLiteral("Version_JS")).trimmed();
}

int TProvisaoScript::CompararVersoes(const QString& a, const QString& b) {
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // Past the end of the shorter list value() gives an empty string, which converts to 0:
        // "2.3" against "2.3.1" ends with 0 < 1 and gives -1.
        const qlonglong x = pa.value(i).trimmed().toLongLong();
        const qlonglong y = pb.value(i).trimmed().toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

TProvisaoScript::TResultado TProvisaoScript::Provisionar(const QString& embutido, const QString& destino,
                                                         QString* erro) {
    if (!QFileInfo(embutido).isFile() || QFileInfo(destino) == QFileInfo(embutido))
        return TResultado::Mantido;
    const QString naPasta = VersaoDoArquivo(destino);
    if (!naPasta.isEmpty() && CompararVersoes(naPasta, VersaoDoArquivo(embutido)) >= 0)
        return TResultado::Mantido;
    QFile origem(embutido);
    // QSaveFile writes to a temporary file until commit(), so a failed or short write leaves the
    // old script in place.
    QSaveFile copia(destino);
    if (!origem.open(QIODevice::ReadOnly) || !copia.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = origem.isOpen() ? copia.errorString() : origem.errorString();
        return TResultado::Falhou;
    }
    const QByteArray bytes = origem.readAll();
    if (copia.write(bytes) != bytes.size() || !copia.commit()) {
        if (erro)
            *erro = copia.errorString();
        return TResultado::Falhou;
    }
    return TResultado::Copiado;
}
