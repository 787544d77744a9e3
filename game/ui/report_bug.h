#pragma once
// The hidden problem-report form: a ticket number, a description and a kind ("Bug" or
// "Feedback"). Send checks the ticket with the issue tracker (a tracker that cannot be
// reached lets the report through), then uploads a multipart form through the maker's proxy:
// name, description with device lines, label, the game's icon and, for a bug, text dumps of
// five records and the log files. Its texts are English. The tracker's token is a setting of
// the build, never logged or written; replies are logged by status and size only.

#include <optional>
#include <string>

#include "engine/core/task.h"
#include "engine/net/http_client.h"
#include "engine/net/url.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"
#include "engine/ui/line_edit.h"
#include "game/ui/multipart_body.h"
#include "game/ui/pill_button.h"

struct ReportConfig {
    std::string proxy_url;
    std::string tracker_url;
    std::string tracker_key;
    std::string label_bug;
    std::string label_feedback;
    bool allow_plain_http = false;
    std::string ca_file;  // authorities to trust instead of the system's (tests)
    static ReportConfig from_build();
};

class ReportBug : public eng::VBoxContainer {
public:
    enum Kind : int { BUG = 0, FEEDBACK = 1 };
    static constexpr const char* KIND_NAMES[2] = {"Bug", "Feedback"};
    static constexpr double CHECK_BUDGET = 10;
    static constexpr double UPLOAD_BUDGET = 30;

    explicit ReportBug(ReportConfig config = ReportConfig::from_build());
    ~ReportBug() override;

    // A whole number: digits, after at most one "+" or "-", nothing else.
    static bool is_ticket_number(const std::string& text);
    // The request path of the ticket check, built from the checked digits; none when the
    // text is not a ticket number.
    static std::optional<std::string> ticket_path(const std::string& text);
    static std::optional<eng::UrlParts> parse_url(const std::string& url) { return eng::parse_url(url); }

    eng::LineEdit* short_desc_edit = nullptr;  // the ticket number
    eng::LineEdit* long_desc_edit = nullptr;
    PillButton* bug_button = nullptr;
    PillButton* feedback_button = nullptr;
    PillButton* send_button = nullptr;
    PillButton* cancel_button = nullptr;
    eng::Control* form = nullptr;
    eng::Control* feedback = nullptr;  // the status panel
    eng::Label* status_label = nullptr;
    PillButton* close_button = nullptr;
    int selected_kind = BUG;

    void show_window();
    void update_send_button();
    eng::Task _on_Send_pressed();
    void select_kind(int kind);
    void show_feedback();
    void change_feedback(const std::string& message, bool close_button_disabled = false);
    void _on_Cancel_pressed();
    void _on_close_button_pressed();
    const std::string& status() const { return status_; }
    bool finished() const { return finished_; }
    // The multipart body of the last upload (tests read its parts).
    const std::string& last_body() const { return last_body_; }
    // The parts of the report, as they are sent.
    MultipartBody report_parts(int kind);

    // Asked when the form wants to close (the surrounding menu's close).
    std::function<void()> request_close;

protected:
    void _process(double dt) override;
    void _input(eng::InputEvent& e) override;

private:
    enum Check { CHECK_OK, CHECK_FAILED };
    eng::Task validate_ticket_id(std::string ticket_id);
    eng::Task create_card();
    // Runs one exchange on the form's client; the result is in client_.result().
    eng::Task exchange(eng::HttpRequest request);
    std::string description_with_device_lines() const;

    ReportConfig config_;
    eng::HttpClient* client_ = nullptr;
    Check check_ = CHECK_OK;
    std::string status_;
    std::string last_body_;
    bool finished_ = false;
};
