#pragma once

#include <QString>

#include <stdexcept>

// A failure of the dialogue itself (no catalogue to send, no PIX charge wired in). Database errors keep their
// own type; neither is caught by the dialogue, the caller of the batch sees them.
class EAtendimento : public std::runtime_error {
public:
    explicit EAtendimento(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem) {}

    const QString& Mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};
