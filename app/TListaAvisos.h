#pragma once

#include <QListWidget>
#include <QString>

// The operator's notices, newest at the bottom: database and provider failures, polling notices, dialogue
// errors. Each is wrapped in its row, its full text the tool tip; a database error shows what the server
// said, not the statement (the log has it whole). A notice repeated at once (a database that stays down) is
// counted on its line instead of filling the list, and only the newest few hundred are kept.
class TListaAvisos : public QListWidget {
    Q_OBJECT
public:
    static constexpr int Maximo = 300;

    explicit TListaAvisos(QWidget* parent = nullptr);

    void Adicionar(const QString& texto);
    // The texts given, without time and count (for tests and copies).
    QStringList Textos() const;

private:
    QString FUltimo;
    int FRepeticoes = 0;
};
