/*
 * Builds the problem-report form, checks its ticket number against a tracker and uploads the text,
 * with dumps and logs for a bug, as one multipart request. Send hides the form behind a status
 * panel, then awaits validate_ticket_id, which leaves its verdict in check_; a good verdict leads
 * to create_card, a bad one to a notification and a request to close. Both requests use the one
 * client that _process polls, and the callers read its stored result after exchange returns.
 * finished_ is cleared by show_window and set once an attempt has ended.
 */
#include "game/ui/report_bug.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/web_addresses.h"
#include "game/ui/game_icon.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {
const eng::SystemClock& system_clock() {
    static eng::SystemClock c;
    return c;
}

// Children on top of each other, as large as the largest: the form and its status panel.
class Stack : public Control {
public:
    Stack() : Control("Stack") { set_mouse_filter(MouseFilter::IGNORE); }

protected:
    // Width and height are taken separately: children of 300x200 and 250x260 give 300x260.
    // Visibility is not tested here, so the hidden one of the two panels is measured as well.
    Vec2 _get_minimum_size() const override {
        Vec2 m;
        for (Node* n : children())
            if (auto* c = as_control(n)) m = {std::max(m.x, c->combined_minimum_size().x), std::max(m.y, c->combined_minimum_size().y)};
        return m;
    }
    void _layout() override {
        for (Node* n : children())
            if (auto* c = as_control(n)) fit_child_in_rect(c, Rect2({0, 0}, size()));
    }
};

Label* caption(Control* parent, const std::string& name, const std::string& text) {
    TextStyle t = theme::body_text(20);
    t.color = Color::rgb8(190, 120, 70);
    return parent->add<Label>(name, text, t);
}
}  // namespace

ReportConfig ReportConfig::from_build() {
    ReportConfig c;
    c.proxy_url = web::report_proxy_url();
    c.tracker_url = web::tracker_url();
    c.tracker_key = web::tracker_key();
    c.label_bug = web::report_label_bug();
    c.label_feedback = web::report_label_feedback();
    c.allow_plain_http = web::reports_allow_plain_http();
    return c;
}

ReportBug::ReportBug(ReportConfig config) : VBoxContainer("ReportBug"), config_(std::move(config)) {
    Globals* g = Globals::get();
    client_ = new HttpClient(g ? g->clock() : static_cast<const Clock&>(system_clock()));
    set_separation(0);
    set_mouse_filter(MouseFilter::IGNORE);

    // The form and the status panel share one place, so the frame keeps its size.
    auto* stack = add<Stack>();
    auto* box = stack->add<VBoxContainer>("Form");
    box->set_separation(10);
    form = box;
    auto* title = box->add<Label>("Title", "Report a problem", theme::title_text(36));
    title->set_align(HAlign::CENTER);
    caption(box, "TicketCaption", "Ticket number");
    short_desc_edit = box->add<LineEdit>("ShortDescEdit");
    short_desc_edit->placeholder = "e.g. 1234";
    caption(box, "DescriptionCaption", "What happened?");
    long_desc_edit = box->add<LineEdit>("LongDescEdit", true);
    long_desc_edit->placeholder = "Tell us what you did and what you saw";
    long_desc_edit->set_custom_minimum_size({0, 150});
    auto* kinds = box->add<HBoxContainer>("Type");
    kinds->set_alignment(BoxAlign::CENTER);
    kinds->set_separation(12);
    bug_button = kinds->add<PillButton>("Bug", theme::ok_face());
    bug_button->set_icon("\xF0\x9F\x90\x9B");  // a bug
    bug_button->set_text(KIND_NAMES[BUG]);
    feedback_button = kinds->add<PillButton>("Feedback", theme::ok_face());
    feedback_button->set_icon("\xF0\x9F\x92\xAC");  // a speech bubble
    feedback_button->set_text(KIND_NAMES[FEEDBACK]);
    auto* buttons = box->add<HBoxContainer>("Buttons");
    buttons->set_alignment(BoxAlign::CENTER);
    buttons->set_separation(24);
    send_button = buttons->add<PillButton>("Send", theme::yes_face());
    send_button->set_text("Send");
    cancel_button = buttons->add<PillButton>("Cancel", theme::no_face());
    cancel_button->set_text("Cancel");

    auto* panel = stack->add<VBoxContainer>("Feedback");
    panel->set_separation(24);
    panel->set_alignment(BoxAlign::CENTER);
    feedback = panel;
    auto* mail = panel->add<TextureRect>("Icon");
    mail->set_emoji("\xF0\x9F\x93\xA8");  // an envelope on its way
    mail->set_custom_minimum_size({0, 110});
    status_label = panel->add<Label>("Status", "", theme::body_text(26));
    status_label->set_autowrap(true);
    status_label->set_align(HAlign::CENTER);
    close_button = panel->add<PillButton>("CloseButton", theme::ok_face());
    close_button->set_h_size_flags(SIZE_SHRINK_CENTER);
    panel->hide();

    short_desc_edit->text_changed.connect([this](std::string) { update_send_button(); }, this);
    long_desc_edit->text_changed.connect([this](std::string) { update_send_button(); }, this);
    bug_button->pressed.connect([this]() { select_kind(BUG); }, this);
    feedback_button->pressed.connect([this]() { select_kind(FEEDBACK); }, this);
    send_button->pressed.connect(this, &ReportBug::_on_Send_pressed);
    cancel_button->pressed.connect(this, &ReportBug::_on_Cancel_pressed);
    close_button->pressed.connect(this, &ReportBug::_on_close_button_pressed);
    set_process(true);
    // Comes last because it resets the fields, buttons and panels created above.
    show_window();
}

ReportBug::~ReportBug() { delete client_; }

void ReportBug::_process(double) { client_->poll(); }

// Accepts one optional sign followed by at least one ASCII digit: "+12" and "007" pass, while an
// empty text, a lone "-" and "1 2" fail. The length is not limited, so the text is handled as
// characters and not converted to a number.
bool ReportBug::is_ticket_number(const std::string& text) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i >= text.size()) return false;
    return std::all_of(text.begin() + long(i), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Only digits reach the path: the sign is dropped and leading zeros stay, so "-0042" ends in
// "/0042". Text that is not a ticket number gives nullopt, which the caller counts as a failed
// check.
std::optional<std::string> ReportBug::ticket_path(const std::string& text) {
    if (!is_ticket_number(text)) return std::nullopt;
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return "/api/rest/issues/" + digits;
}

// Returns the form to its starting state, with Bug chosen and both fields empty. The closing
// update_send_button call leaves Send disabled, as an empty ticket field is no ticket number.
void ReportBug::show_window() {
    select_kind(BUG);
    form->show();
    feedback->hide();
    short_desc_edit->set_text("");
    long_desc_edit->set_text("");
    short_desc_edit->grab_focus();
    finished_ = false;
    update_send_button();
}

void ReportBug::select_kind(int kind) {
    // Any value other than FEEDBACK falls back to BUG, so exactly one of the two buttons ends up
    // lit.
    selected_kind = kind == FEEDBACK ? FEEDBACK : BUG;
    PillButton* on = selected_kind == BUG ? bug_button : feedback_button;
    PillButton* off = selected_kind == BUG ? feedback_button : bug_button;
    on->face = theme::ok_face();
    off->face = Color::rgb8(255, 232, 200);
    TextStyle lit = theme::button_text(24), dim = theme::button_text(24);
    dim.color = theme::ink();
    dim.outline = 0;
    on->label()->set_style(lit);
    off->label()->set_style(dim);
    on->enable_outline();
    off->disable_outline();
}

void ReportBug::update_send_button() {
    // Only the ticket field decides; an empty description does not hold Send back.
    bool ok = is_ticket_number(short_desc_edit->text());
    send_button->set_disabled(!ok);
    send_button->set_modulate(ok ? Color::white() : Color(1, 1, 1, 0.45f));
}

void ReportBug::_input(InputEvent& e) {
    // A release outside the form takes the keyboard from both fields.
    if (e.is_action_released("ui_touch") && e.is_pointer()) {
        Vec2 local = get_screen_transform().xform_inv(e.position);
        if (!has_point(local)) {
            short_desc_edit->release_focus();
            long_desc_edit->release_focus();
        }
    }
    VBoxContainer::_input(e);
}

void ReportBug::show_feedback() {
    form->hide();
    feedback->show();
    short_desc_edit->release_focus();
    long_desc_edit->release_focus();
    change_feedback("Sending logs...", true);
}

void ReportBug::change_feedback(const std::string& message, bool close_button_disabled) {
    status_ = message;
    status_label->set_text(message);
    close_button->set_disabled(close_button_disabled);
    close_button->set_text(close_button_disabled ? "Please wait" : "Close");
    close_button->set_modulate(close_button_disabled ? Color(1, 1, 1, 0.6f) : Color::white());
}

void ReportBug::_on_Cancel_pressed() {
    if (request_close) request_close();
}

void ReportBug::_on_close_button_pressed() {
    if (request_close) request_close();
}

// --- sending -----------------------------------------------------------------------------------

Task ReportBug::exchange(HttpRequest request) {
    // A request that does not start returns here without waiting for completion. Nothing is handed
    // back: callers read the client's result and count a missing one as FAILED.
    if (!client_->start(request)) co_return;
    co_await client_->completed;
}

Task ReportBug::_on_Send_pressed() {
    if (!is_ticket_number(short_desc_edit->text())) co_return;
    show_feedback();
    co_await validate_ticket_id(short_desc_edit->text());
    if (check_ == CHECK_OK) {
        co_await create_card();
        co_return;
    }
    // A rejected ticket does not bring the form back: the notice opens and the owner is asked to
    // close this window.
    if (UI* ui = UI::get()) ui->open_notification("invalid ticket id");
    finished_ = true;
    if (request_close) request_close();
}

// The verdict starts as CHECK_OK and only a definite bad outcome turns it: a malformed number, no
// response, an oversized or unparsable reply, a status other than 200 or JSON without `issues`.
// Failing to reach the tracker keeps it, so a connect timeout still leads to the upload while a
// 404 stops it. The id is taken by value, so the coroutine owns its text across the await.
Task ReportBug::validate_ticket_id(std::string ticket_id) {
    log_info("Begin ticket validation: " + ticket_id);
    check_ = CHECK_OK;
    auto path = ticket_path(ticket_id);
    if (!path) {
        check_ = CHECK_FAILED;
        co_return;
    }
    if (config_.tracker_key.empty()) {
        // Without a token the tracker cannot answer: treated as unreachable.
        log_info("Validate ticket: no tracker token in this build, skipping the check");
        co_return;
    }
    auto url = parse_url(config_.tracker_url);
    // The scheme is settled before the request carrying the token is built; any address that is
    // not https ends the check with the verdict still CHECK_OK.
    if (!url || url->scheme != "https") {
        log_info("Validate ticket: Unable to connect to server");
        co_return;
    }
    HttpRequest r;
    r.url = "https://" + url->host + ":" + std::to_string(url->port) + *path;
    r.headers = {"Authorization: " + config_.tracker_key};
    r.connect_timeout = r.request_timeout = r.body_timeout = CHECK_BUDGET;
    r.https_only = true;
    // 1 << 20 is 1,048,576 bytes. A longer reply fails this check, whereas create_card accepts one
    // when the status is 200.
    r.max_body_bytes = std::size_t(1) << 20;
    r.ca_file = config_.ca_file;
    co_await exchange(r);
    const HttpResult res = client_->result().value_or(HttpResult{HttpError::FAILED, 0, {}, {}});
    switch (res.error) {
        case HttpError::OK: break;
        case HttpError::TIMEOUT_CONNECT:
            log_info("Validate ticket: Timeout while waiting to connect to server");
            co_return;
        case HttpError::TIMEOUT_REQUEST:
            log_info("Validate ticket: Timeout waiting for server acknowledgement");
            co_return;
        case HttpError::TIMEOUT_BODY:
            log_info("Validate ticket: Timeout waiting for server response");
            co_return;
        case HttpError::NO_RESPONSE:
            log_info("Validate ticket: Server gave no response??? Logging...");
            check_ = CHECK_FAILED;
            co_return;
        case HttpError::BODY_TOO_LARGE:
            log_info("Validate ticket: the server's answer was too large");
            check_ = CHECK_FAILED;
            co_return;
        default:
            log_info("Validate ticket: Unable to connect to server");
            co_return;
    }
    // The reply may quote the ticket: only its status and size reach the log.
    std::string size = std::to_string(res.body.size()) + " bytes";
    if (res.status != 200) {
        log_info("Validate ticket: server did not return 200 (" + std::to_string(res.status) + ", " + size + ")");
        check_ = CHECK_FAILED;
        co_return;
    }
    log_info("Validate ticket: Server response: 200, " + size);
    // With exceptions turned off by the last argument, malformed text yields a discarded value,
    // which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(res.body, nullptr, false);
    if (doc.is_discarded()) {
        log_info("ERROR: Could not parse JSON from Validate ticket Server: parse error");
        check_ = CHECK_FAILED;
        co_return;
    }
    if (doc.is_object() && doc.contains("issues")) {
        log_info("Validate ticket: ticket is valid");
        co_return;
    }
    check_ = CHECK_FAILED;
}

// Appends the device lines in Markdown after the player's text. Window sizes are cut to whole
// numbers, so 1279.6 is reported as 1279, and a node outside the tree reports (0, 0).
std::string ReportBug::description_with_device_lines() const {
    Vec2 size = tree() ? tree()->window_size() : Vec2{};
    return long_desc_edit->text() + "\n\n**Operating System:** " + os_name() + "\n\n**Device Model name:** " +
           device_model() + "\n\n**Screen resolution:** (" + std::to_string(int(size.x)) + ", " +
           std::to_string(int(size.y)) + ")\n\n**Version:** " + Globals::version_string +
           "\n\n**Build:** " + Globals::build_string;
}

// Assembles the parts for either kind: three text fields and the cover picture, and for a bug
// report also the dumps and logs. Feedback, or a missing Globals, returns before the attachments.
MultipartBody ReportBug::report_parts(int kind) {
    MultipartBody body;
    body.add_text("name", short_desc_edit->text());
    body.add_text("desc", description_with_device_lines());
    body.add_text("label_id", kind == BUG ? config_.label_bug : config_.label_feedback);
    Globals* g = Globals::get();
    // The dumps must be written before from_path looks for them below.
    if (g) g->dump_text_saves();
    body.add_file("cover", Attachment::from_bytes("icon.png", GameIcon::png()));
    if (kind != BUG || !g) return body;
    std::vector<std::optional<Attachment>> files;
    for (const char* dump : {"Island.json", "Inventory.json", "ShopStock.json", "Achievements.json", "Wallet.json"})
        files.push_back(Attachment::from_path(g->tmp_dir() + dump));
    // The log folder's plain files, each under 1 MiB.
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string logs = g->services().user_dir + "logs/";
    // With an error code instead of exceptions, a missing log folder just skips the loop. A
    // failure on one file does not end it either, because increment resets ec before the condition
    // tests it again.
    for (auto it = fs::directory_iterator(logs, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // is_regular_file follows links, so a link to a plain file would pass without the separate
        // symlink test.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        std::string path = it->path().string();
        log_info("Found log: " + path);
        auto size = fs::file_size(path, ec);
        // ec is tested first because file_size returns a huge value on error. The limit is
        // exclusive: a file of exactly MAX_BYTES is left out.
        auto file = (!ec && size < Attachment::MAX_BYTES) ? Attachment::from_path(path) : std::nullopt;
        if (file) {
            log_info("Attaching log " + path);
            files.push_back(std::move(file));
        } else {
            log_info("Not including log " + path + " either open error or file too big");
        }
    }
    body.add_files("attachments", files);
    return body;
}

// Builds the body, checks the proxy address, then uploads and shows the outcome in the status
// panel. Each way out sets finished_, and removal of the text dumps waits for a successful upload,
// so other outcomes leave them in place.
Task ReportBug::create_card() {
    MultipartBody body = report_parts(selected_kind);
    change_feedback("Sending logs and save files...", true);
    auto url = parse_url(config_.proxy_url);
    if (!url) {
        change_feedback("Wrong proxy URL provided, can't send data");
        finished_ = true;
        co_return;
    }
    if (url->scheme != "https" && !config_.allow_plain_http) {
        log_info("Report: refusing to send over plain http");
        change_feedback("Wrong proxy URL provided, can't send data");
        finished_ = true;
        co_return;
    }
    Globals* g = Globals::get();
    eng::Rng fallback;
    // The same boundary has to go into the built body and the Content-Type header, or the receiver
    // could not split the parts. Without Globals a local generator supplies it.
    std::string boundary = body.choose_boundary(g ? g->rng() : fallback);
    last_body_ = body.build(boundary);
    HttpRequest r;
    r.method = "POST";
    r.url = url->scheme + "://" + url->host + ":" + std::to_string(url->port) + (url->path.empty() ? "/" : url->path);
    r.headers = {"Content-Type: " + body.content_type(boundary)};
    r.body = last_body_;
    r.connect_timeout = r.request_timeout = r.body_timeout = UPLOAD_BUDGET;
    r.https_only = !config_.allow_plain_http;
    r.max_body_bytes = std::size_t(1) << 20;
    r.ca_file = config_.ca_file;
    co_await exchange(r);
    const HttpResult res = client_->result().value_or(HttpResult{HttpError::FAILED, 0, {}, {}});
    finished_ = true;
    log_info("Report: upload answered " + std::to_string(res.status) + ", " + std::to_string(res.body.size()) +
             " bytes (" + http_error_name(res.error) + ")");
    // A 200 whose reply exceeds the cap still counts as sent, since the server has accepted the
    // report and only its answer was too long.
    if (res.status == 200 && (res.error == HttpError::OK || res.error == HttpError::BODY_TOO_LARGE)) {
        change_feedback("Logs sent successfully, thank you!");
        if (g) g->remove_text_saves();
        co_return;
    }
    switch (res.error) {
        // Status 200 has already returned, so OK here means a completed exchange with another
        // status: a 500 with body "full" shows "Error from server: full".
        case HttpError::OK:
            change_feedback("Error from server: " + res.body);
            break;
        case HttpError::TIMEOUT_CONNECT: change_feedback("Timeout while waiting to connect to server"); break;
        case HttpError::TIMEOUT_REQUEST: change_feedback("Timeout waiting for server acknowledgement"); break;
        case HttpError::TIMEOUT_BODY: change_feedback("Timeout waiting for server response"); break;
        case HttpError::BAD_URL: change_feedback("Unable to send feedback to server"); break;
        case HttpError::NO_RESPONSE:
            change_feedback("No response from server, the report was not sent");
            break;
        default: change_feedback("Unable to connect to server"); break;
    }
}
