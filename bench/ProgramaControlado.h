#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

// The drill's side of ProgramaNoTreino: starts the whole program as a process of its own (this executable
// again, with --programa), keeps the last thing its window showed, hands it the faults it must carry out
// itself, and kills it (SIGKILL) when the drill cuts its power. The program dies with the drill.
class ProgramaControlado : public QObject {
    Q_OBJECT
public:
    ProgramaControlado() = default;
    ~ProgramaControlado() override;

    // Starts it (killing a running one) from the program folder.
    bool Iniciar(const QString& pasta);
    // SIGKILL: nothing of the program runs on, nothing is saved on the way out.
    void Matar();
    // Carries out a command (ProgramaNoTreino's list) and waits until it is done; false when it was not.
    bool Comando(const QString& linha, qint64 limiteMs);

    bool Rodando() const;
    qint64 Pid() const;
    // What the window showed at its last sample; all false while the program is not running.
    bool Online() const { return Rodando() && FOnline; }
    bool Logado() const { return Rodando() && FLogado; }
    bool NaPaginaQr() const { return Rodando() && FQr; }

private:
    void ler();

    std::unique_ptr<QProcess> FProcesso;
    QByteArray FResto;
    bool FOnline = false;
    bool FLogado = false;
    bool FQr = false;
    QString FUltimoFeito;
};
