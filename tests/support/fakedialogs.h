#pragma once

#include "app/dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tavrenel::app::testing {

// Scripted answers instead of modal dialogs; everything asked or shown is
// recorded for the test to read.
class FakeDialogs : public Dialogs
{
public:
    struct Information
    {
        QString caption;
        QString text;
        QWidget *owner = nullptr; // the owner widget; none centres the box on the screen
    };

    // Answers handed out in order; with none left the dialog reads as cancelled.
    std::deque<std::optional<QString>> pictureAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    std::deque<std::optional<QString>> projectAnswers;
    // With none left the question reads as cancelled.
    std::deque<UnsavedChoice> unsavedAnswers;

    std::vector<OpenPictureRequest> pictureRequests;
    std::vector<FolderRequest> folderRequests;
    std::vector<SaveFileRequest> saveFileRequests;
    std::vector<ProjectFileRequest> projectRequests;
    std::vector<Information> questions;  // "save the changes?" asked
    std::vector<QWidget *> folderOwners; // the owner of each folder request, in step
    QStringList errors;
    std::vector<Information> informations;
    std::vector<Information> warnings;
    std::vector<QUrl> openedUrls;
    bool desktopOpens = true; // false: the desktop has no program for what it is asked to open
    std::vector<QString> modalDialogs; // objectNames, in order
    // Runs when an error box would show, e.g. to look at the windows then.
    std::function<void(const QString &)> onError;
    // Runs instead of a modal loop, e.g. to click in the dialog.
    std::function<void(QDialog *)> onModal;

    std::optional<QString> choosePicture(QWidget *, const OpenPictureRequest &request) override
    {
        pictureRequests.push_back(request);
        return next(pictureAnswers);
    }

    std::optional<QString> chooseFolder(QWidget *owner, const FolderRequest &request) override
    {
        folderRequests.push_back(request);
        folderOwners.push_back(owner);
        return next(folderAnswers);
    }

    std::optional<QString> chooseSaveFile(QWidget *, const SaveFileRequest &request) override
    {
        saveFileRequests.push_back(request);
        return next(saveFileAnswers);
    }

    void showError(const QString &text) override
    {
        errors.push_back(text);
        if (onError)
            onError(text);
    }

    void showInformation(QWidget *owner, const QString &caption, const QString &text) override
    {
        informations.push_back({caption, text, owner});
    }

    void showWarning(QWidget *owner, const QString &caption, const QString &text) override
    {
        warnings.push_back({caption, text, owner});
    }

    bool openWithDesktop(const QUrl &url) override
    {
        openedUrls.push_back(url);
        return desktopOpens;
    }

    void execModal(QDialog *dialog) override
    {
        modalDialogs.push_back(dialog->objectName());
        if (onModal)
            onModal(dialog);
    }

    std::optional<QString> chooseProjectFile(QWidget *, const ProjectFileRequest &request) override
    {
        projectRequests.push_back(request);
        return next(projectAnswers);
    }

    UnsavedChoice askUnsaved(QWidget *owner, const QString &caption, const QString &text) override
    {
        questions.push_back({caption, text, owner});
        if (unsavedAnswers.empty())
            return UnsavedChoice::Cancel;
        const UnsavedChoice answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return answer;
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>> &answers)
    {
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

} // namespace tavrenel::app::testing
