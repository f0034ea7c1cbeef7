#pragma once

#include <QString>

#include <functional>

// The one door to the operator's message boxes. The application installs a handler that shows real dialogs;
// tests install one that records the questions and gives prepared answers. Without a handler the text goes to
// the log output and questions are answered with the default.
class TDialogs {
public:
    enum class Kind { Information, Warning, Error, Question };
    using Handler = std::function<bool(Kind kind, const QString& title, const QString& text)>;

    static void setHandler(Handler handler);
    static void resetHandler();

    static void information(const QString& title, const QString& text);
    static void warning(const QString& title, const QString& text);
    static void error(const QString& title, const QString& text);
    // A yes/no question; true for yes. Without a handler the answer is defaultAnswer.
    static bool question(const QString& title, const QString& text, bool defaultAnswer = false);

private:
    static bool show(Kind kind, const QString& title, const QString& text, bool defaultAnswer);
};
