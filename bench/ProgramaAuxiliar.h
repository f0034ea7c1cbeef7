#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// One of the helper programs a benchmark runs beside the program (the WhatsApp Web simulator, the provider's
// double): started with its arguments, it prints its addresses first. It ends with the benchmark, also when
// the benchmark is killed.
class ProgramaAuxiliar {
public:
    ProgramaAuxiliar() = default;
    ProgramaAuxiliar(const ProgramaAuxiliar&) = delete;
    ProgramaAuxiliar& operator=(const ProgramaAuxiliar&) = delete;
    ~ProgramaAuxiliar();

    // Starts it (again, killing a running one) and waits for its first line of output.
    bool Iniciar(const QString& programa, const QStringList& argumentos);
    // The rest of the first output line that starts with the prefix; empty when none has come yet.
    QString Linha(const QString& prefixo);
    void Matar();

private:
    std::unique_ptr<QProcess> FProcesso;
    QByteArray FSaida;
};
