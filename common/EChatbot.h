#pragma once

#include <QString>

#include <stdexcept>

// The program's one family of errors: every failure it raises on purpose carries a text a person can read
// (Portuguese for the operator, the bridge's interface language for the bridge). Each kind derives from it,
// so the edge that reports errors catches them once.
class EChatbot : public std::runtime_error {
public:
    explicit EChatbot(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem) {}

    const QString& Mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};
