#pragma once

#include "platform/desktop/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>
#include <optional>

namespace skyvane::test {

// Answers message boxes, questions and input boxes from a script and
// records every one of them. Nothing blocks.
class ScriptedPrompter : public Prompter {
public:
    enum class Box { Plain, Information, Critical, Question, Input };
    struct Shown {
        Box box;
        QString title;
        QString text;
        QString answer; // the input box's filled-in answer
    };

    QList<Shown> shown;
    QQueue<bool> questionAnswers;                 // Yes when the queue is empty
    QQueue<std::optional<QString>> inputAnswers;  // Cancel when the queue is empty
    // Runs while a box is up, as a person could act meanwhile.
    std::function<void(const Shown &)> onShow;

    void message(QWidget *, Kind kind, const QString &title, const QString &text) override
    {
        const Box box = kind == Kind::Critical ? Box::Critical
                        : kind == Kind::Information ? Box::Information
                                                    : Box::Plain;
        record({box, title, text, {}});
    }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        record({Box::Question, title, text, {}});
        return questionAnswers.isEmpty() ? true : questionAnswers.dequeue();
    }
    std::optional<QString> input(QWidget *, const QString &title, const QString &prompt,
                                 const QString &answer) override
    {
        record({Box::Input, title, prompt, answer});
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
    }

    QStringList texts(Box box) const
    {
        QStringList result;
        for (const Shown &s : shown)
            if (s.box == box)
                result << s.text;
        return result;
    }

private:
    void record(const Shown &s)
    {
        shown.append(s);
        if (onShow)
            onShow(s);
    }
};

} // namespace skyvane::test
