// The driver page's states and transitions, driven through its handlers on
// the real wizard under an X server (Xvfb in CI), over the fake system. Each
// case runs in a child of its own, so that it starts from the page as built.
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Wizard.H>

#include "ui/driver_page.h"
#include "driver/driver_steps.h"
#include "driver/inf.h"
#include "driver/platform.h"
#include "fake_platform.h"
#include "ui/wizard.h"
#include "test_support.h"

namespace {

// The window of the test, built afresh in each child.
struct wizard *w;

// Used for running text such as the install prompt and the failure messages. The centred alignment
// below belongs to the short notices that leave nothing to install.
const Fl_Align top_left = FL_ALIGN_TOP | FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;
const Fl_Align centred = FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;

// Compared with the label as a whole, so blank lines and spacing count as much as the words.
const char install_text[] =
    "The USB Serial driver needs to be installed.\n\nJust click \"Next\" to install it.\n\n\n"
    "The UNSIGNED DRIVER warning is normal.\nClick \"Continue Anyway\" to complete installation.";
const char administrator_text[] =
    "The USB Serial driver needs to be installed.\n\nYou must run this installer with Administrator "
    "access.  On Windows 7 or Vista, right click on this program and choose \"Run as "
    "administrator\".  On XP, right click and \"Run as...\" and select Administrator.";

// Calls of the system INF list; a scan of one INF copy makes two.
int list_calls = 0;
// Forwards to native_driver_platform and not to driver_platform, whose inf_file_list is this very
// function once in_wizard has run and would call itself without end. Each child counts from 0,
// since the parent never builds a wizard and so never raises the counter.
bool counted_inf_file_list(char *out, size_t size, size_t *required)
{
    list_calls++;
    return native_driver_platform.inf_file_list(out, size, required);
}

// Pages are told apart by comparing the wizard's current child with a page's group; the status box
// leads to the group of this page.
Fl_Group *driver_page_group() { return w->driver.status->parent(); }

// Lets the event loop run until the pending driver check has run.
void run_driver_check()
{
    // When nothing was scheduled this fails the case, and the loop below ends at once instead of
    // hanging.
    EXPECT_TRUE(Fl::has_timeout(driver_check, w));
    // FLTK takes a timeout off its list before calling it, and calls it from within Fl::wait, so
    // the check has run to its end when the loop stops. The timeout is matched by both the
    // callback and w.
    while (Fl::has_timeout(driver_check, w))
        Fl::wait(0.1);
}

// The page when the INF still has to be installed and the user may do so. It is reached both after
// a first check and on a return to the page.
void expect_install_state()
{
    EXPECT_EQ(driver_page_group(), w->pages->value());
    EXPECT_STREQ(install_text, w->driver.status->label());
    EXPECT_EQ(top_left, w->driver.status->align());
    EXPECT_TRUE(w->driver.back->active());
    EXPECT_TRUE(w->driver.cancel->active());
    EXPECT_TRUE(w->driver.next->active());
    // The callback of Next tells the two states apart: on_install_driver here, on_next once there
    // is nothing to install. The cast gives both sides one type to compare.
    EXPECT_EQ((Fl_Callback *)on_install_driver, w->driver.next->callback());
    EXPECT_EQ(w->driver.next, Fl::focus());
    // Visible and active are separate flags in FLTK, and a shown button can still be greyed out,
    // so both are checked.
    EXPECT_TRUE(w->driver.skip->visible());
    EXPECT_TRUE(w->driver.skip->active());
    EXPECT_FALSE(w->driver.update->visible());
}

// The page when the driver is already there. Pass false for a user without administrator rights:
// Update Driver is then shown but greyed out, while Next still works.
void expect_installed_state(bool update_active)
{
    EXPECT_EQ(centred, w->driver.status->align());
    EXPECT_TRUE(w->driver.back->active());
    EXPECT_TRUE(w->driver.cancel->active());
    EXPECT_TRUE(w->driver.next->active());
    EXPECT_EQ((Fl_Callback *)on_next, w->driver.next->callback());
    EXPECT_FALSE(w->driver.skip->visible());
    EXPECT_TRUE(w->driver.update->visible());
    EXPECT_EQ(update_active, (bool)w->driver.update->active());
}

// Runs body in a child on a freshly built and shown wizard, with the fake
// system on a store and temporary folder of the test's own; the child's
// expectation failures make its exit status non-zero.
void in_wizard(const temp_dir &store, const temp_dir &temp, const std::function<void()> &body)
{
    // The folders belong to the fixture in the parent and are only borrowed by the child, which
    // the parent waits for to get its status.
    int status = run_in_child([&] {
        use_fake_platform(store.path(), temp.path());
        // Set once the fake system is in place, so that setting it up cannot replace the counter.
        driver_platform.inf_file_list = counted_inf_file_list;
        // Assigned in the child only. In the parent w stays null, so nothing outside the body may
        // use it.
        w = build_wizard();
        // Writable and static, because argv is a char ** whose strings should outlive the call, as
        // those of main do.
        static char name[] = "test_driver_page";
        static char *argv[] = {name, nullptr};
        show_wizard(w, 1, argv);
        // Handles the events already waiting without blocking, so that the body starts on a window
        // that has been shown.
        Fl::wait(0);
        body();
        // Failures recorded in the child's memory do not reach the parent, so the exit status
        // carries them. An ASSERT that fails in the body returns from the body only, and still
        // arrives here as 1.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(0, status);
}

// Next on the welcome page, then the check it schedules.
void enter_from_welcome()
{
    // A failed ASSERT leaves this helper only; the calling body goes on, and the child still exits
    // with 1.
    ASSERT_EQ(w->welcome_page, w->pages->value());
    on_next(nullptr, w);
    run_driver_check();
}

// Holds just the folders. The fake system is set up in the child and ends with it, so there is
// nothing to undo here.
class driver_page_test : public ::testing::Test {
protected:
    temp_dir store;
    temp_dir temp;
};

}  // namespace

TEST_F(driver_page_test, checking_until_the_first_check_then_install)
{
    in_wizard(store, temp, [] {
        // Called directly and not through enter_from_welcome, which would run the check and so
        // hide the state in between.
        on_next(nullptr, w);
        EXPECT_EQ(driver_page_group(), w->pages->value());
        // The 55 characters are the whole first sentence; whatever follows it in the label is left
        // open.
        EXPECT_EQ(0, strncmp("Checking if the USB Serial driver is already installed.", w->driver.status->label(), 55));
        EXPECT_EQ(top_left, w->driver.status->align());
        // With the check pending, every way off the page is closed: the three buttons are inactive
        // and the other two hidden.
        EXPECT_FALSE(w->driver.back->active());
        EXPECT_FALSE(w->driver.next->active());
        EXPECT_FALSE(w->driver.cancel->active());
        EXPECT_FALSE(w->driver.skip->visible());
        EXPECT_FALSE(w->driver.update->visible());
        EXPECT_EQ(0, w->driver.state.scanned);
        run_driver_check();
        EXPECT_EQ(1, w->driver.state.scanned);
        // The store is empty, so the scan finds no match and the install is offered.
        EXPECT_EQ(0, w->driver.state.installed);
        EXPECT_EQ(2, list_calls);  // one scan: the size, then the names
        expect_install_state();
    });
}

TEST_F(driver_page_test, install_then_return_shows_installed_without_a_second_scan)
{
    in_wizard(store, temp, [] {
        // A made-up handle that can be recognised below, where it must arrive as the parent of the
        // system's dialogs.
        w->native_handle = 0x77;
        enter_from_welcome();
        fake.update_result = true;
        fake.update_needs_restart = true;
        w->driver.next->do_callback();
        // A successful install moves on to the folder page by itself, without a second click on
        // Next.
        EXPECT_EQ(w->folder.group, w->pages->value());
        EXPECT_EQ(1, w->driver.state.installed);
        EXPECT_EQ(1u, fake.copied.size());
        EXPECT_EQ(0x77u, fake.update_parent);
        // The window leaves Windows to ask the user for a restart itself.
        EXPECT_FALSE(fake.updates.empty());
        EXPECT_EQ(0, fake.restart_asked);
        EXPECT_FALSE(Fl::has_timeout(driver_check, w));  // on_next was not used

        // Going back schedules the check again, but state.scanned is already 1. The page is then
        // drawn from state.installed, which the install set, and list_calls stays at 2.
        on_back(nullptr, w);
        EXPECT_EQ(driver_page_group(), w->pages->value());
        run_driver_check();
        EXPECT_EQ(2, list_calls);  // one scan: the size, then the names
        EXPECT_STREQ("USB Serial driver is installed.", w->driver.status->label());
        expect_installed_state(true);
        // Next now holds on_next, so it just moves on.
        w->driver.next->do_callback();
        EXPECT_EQ(w->folder.group, w->pages->value());
    });
}

TEST_F(driver_page_test, a_failed_install_stays_and_a_second_next_tries_again)
{
    in_wizard(store, temp, [] {
        enter_from_welcome();
        // Taken after the check, because the copy and its path exist only from then on.
        std::string path = w->driver.state.infs.entry[0].path;
        fake.failing_paths = {path};
        // Shown as eight hexadecimal digits: 5 becomes 00000005.
        fake.error_code = 5;
        fake.error_text = "Access is denied.\r\n";
        w->driver.next->do_callback();
        EXPECT_EQ(driver_page_group(), w->pages->value());
        // The system's text goes in unchanged, so its line ending stands before the closing quote.
        EXPECT_EQ("Driver Installation Failed.\nAn error occurred while installing an INF file:\n" + path +
                      "\nWindows error: 00000005 = \"Access is denied.\r\n\"",
                  std::string(w->driver.status->label()));
        EXPECT_EQ(top_left, w->driver.status->align());
        EXPECT_TRUE(w->driver.next->active());
        // Next keeps the install callback after a failure, which is what makes the second click a
        // new attempt.
        EXPECT_EQ((Fl_Callback *)on_install_driver, w->driver.next->callback());
        EXPECT_TRUE(w->driver.skip->visible() && w->driver.skip->active());
        EXPECT_EQ(0, w->driver.state.installed);

        fake.failing_paths.clear();
        w->driver.next->do_callback();
        EXPECT_EQ(w->folder.group, w->pages->value());
        EXPECT_EQ(1, w->driver.state.installed);
        // The fake records attempts, not successes: one entry for the failed click and one for the
        // click that worked.
        EXPECT_EQ(2u, fake.copied.size());
    });
}

TEST_F(driver_page_test, skip_and_back_show_the_install_again_without_a_second_scan)
{
    in_wizard(store, temp, [] {
        enter_from_welcome();
        fake.failing_paths = {w->driver.state.infs.entry[0].path};
        w->driver.next->do_callback();  // leaves the failure text
        w->driver.skip->do_callback();
        EXPECT_EQ(w->folder.group, w->pages->value());
        EXPECT_EQ(0, w->driver.state.installed);
        EXPECT_EQ(1, w->driver.state.scanned);
        // Leaving by Skip gives Next its plain callback again, so the check on return has to set
        // on_install_driver anew. expect_install_state confirms that, and also that the failure
        // text has given way to the prompt.
        EXPECT_EQ((Fl_Callback *)on_next, w->driver.next->callback());
        on_back(nullptr, w);
        run_driver_check();
        EXPECT_EQ(2, list_calls);  // one scan: the size, then the names
        expect_install_state();
    });
}

TEST_F(driver_page_test, installed_at_first_and_update_driver)
{
    // The same INF under another name: the match goes by the contents of the Version section and
    // not by the file name.
    write_file(store / "oem3.inf", read_file(FIXTURE_DIR "cdc_acm_class.inf"));
    in_wizard(store, temp, [] {
        enter_from_welcome();
        EXPECT_EQ(1, w->driver.state.installed);
        EXPECT_STREQ("USB Serial driver is installed.", w->driver.status->label());
        expect_installed_state(true);
        fake.update_result = true;
        fake_device detached;
        detached.hardware_ids = multi({"USB\\VID_1209&PID_0001"});
        // Only this list holds the ID from the INF; the hardware ID above does not match.
        detached.compatible_ids = multi({"USB\\Class_02&SubClass_02&Prot_01"});
        detached.detached = true;
        fake.devices = {detached};
        w->driver.update->do_callback();
        // One for the plug and play update that succeeded and one for the detached device marked
        // through its compatible ID: 1 + 1 = 2.
        EXPECT_STREQ("USB Serial driver is installed.\n\n2 devices updated", w->driver.status->label());
        expect_installed_state(true);
        EXPECT_EQ(driver_page_group(), w->pages->value());
        EXPECT_TRUE(fake.copied.empty());
    });
}

TEST_F(driver_page_test, without_administrator_rights_next_is_blocked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop the rights";
    // Done while still root, because the child goes on to use both folders as an ordinary user.
    open_to_everyone(store.path());
    open_to_everyone(temp.path());
    in_wizard(store, temp, [] {
        // The display is open; from here on the child is no administrator.
        ASSERT_EQ(0, seteuid(65534));
        enter_from_welcome();
        EXPECT_STREQ(administrator_text, w->driver.status->label());
        EXPECT_EQ(top_left, w->driver.status->align());
        // Next is closed and Skip Driver Install is the way forward, so a user without rights can
        // still finish the wizard.
        EXPECT_FALSE(w->driver.next->active());
        EXPECT_TRUE(w->driver.back->active());
        EXPECT_TRUE(w->driver.cancel->active());
        EXPECT_TRUE(w->driver.skip->visible() && w->driver.skip->active());
        EXPECT_FALSE(w->driver.update->visible());
        w->driver.skip->do_callback();
        EXPECT_EQ(w->folder.group, w->pages->value());
        EXPECT_TRUE(fake.copied.empty());
    });
}

TEST_F(driver_page_test, without_administrator_rights_update_driver_stays_inactive)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop the rights";
    write_file(store / "oem3.inf", read_file(FIXTURE_DIR "cdc_acm_class.inf"));
    open_to_everyone(store.path());
    open_to_everyone(temp.path());
    in_wizard(store, temp, [] {
        // Drops the effective user in the child only; the parent remains root for the tests that
        // follow.
        ASSERT_EQ(0, seteuid(65534));
        enter_from_welcome();
        // Finding the driver takes no special rights, so the page still reports it. Only the
        // update is withheld.
        EXPECT_STREQ("USB Serial driver is installed.", w->driver.status->label());
        expect_installed_state(false);
    });
}

TEST_F(driver_page_test, inf_copies_that_cannot_be_written_are_not_reported_as_installed)
{
    in_wizard(store, temp, [] {
        // A folder that does not exist. The slash at the end is needed, since file names are
        // appended directly.
        fake.temp_folder = fake.temp_folder + "missing/";
        enter_from_welcome();
        // With no copy written the list is empty, and count_infs_needing_install gives 0 for an
        // empty list, just as it does when everything is installed. The page has to tell the two
        // apart.
        EXPECT_EQ(0, w->driver.state.installed);
        EXPECT_EQ("Driver Installation Failed.\nThe INF file could not be written to the temporary folder:\n"
                  "Directory \"" + fake.temp_folder + "\" does not exist!",
                  std::string(w->driver.status->label()));
        EXPECT_FALSE(w->driver.next->active());
        EXPECT_TRUE(w->driver.back->active());
        EXPECT_TRUE(w->driver.skip->visible() && w->driver.skip->active());
        EXPECT_FALSE(w->driver.update->visible());
    });
}

// Windows 10 and later serve the boards with their own driver: the page says
// so and Next goes on. 64-bit Windows 8 and 8.1 take only signed drivers:
// the page says so before anything is tried, and only Skip Driver Install
// goes on. Neither scans, writes an INF copy or copies into the store, for
// an administrator or not.
TEST_F(driver_page_test, the_systems_driver_and_the_signed_only_windows)
{
    // Exactly one of next and skip is true in each case, and it names the button that leads on to
    // the folder page.
    const struct {
        const char *name;
        system_release release;
        const char *text;
        Fl_Align align;
        bool next, skip;
    } cases[] = {
        {"Windows 10", {true, 10, 0, 19045, true}, driver_system_text, centred, true, false},
        {"Windows 8.1 64-bit", {true, 6, 3, 9600, true}, driver_signed_only_text, top_left, false, true},
    };
    for (const auto &c : cases) {
        for (bool administrator : {true, false}) {
            if (!administrator && geteuid() != 0)
                continue;  // needs root to drop the rights
            SCOPED_TRACE(std::string(c.name) + (administrator ? ", administrator" : ", no administrator"));
            open_to_everyone(store.path());
            open_to_everyone(temp.path());
            in_wizard(store, temp, [&] {
                // Has to be set before the page is entered, because the check chooses its way by
                // the release.
                fake.release = c.release;
                if (!administrator) {
                    ASSERT_EQ(0, seteuid(65534));
                }
                enter_from_welcome();
                // The first visit comes from the welcome page, the second by going back from the
                // folder page. Both must look the same.
                for (int visit = 0; visit < 2; visit++) {
                    EXPECT_STREQ(c.text, w->driver.status->label());
                    EXPECT_EQ(c.align, w->driver.status->align());
                    EXPECT_EQ(c.next, (bool)w->driver.next->active());
                    // Holds for the greyed out Next as well: the install callback is never set on
                    // these releases.
                    EXPECT_EQ((Fl_Callback *)on_next, w->driver.next->callback());
                    EXPECT_TRUE(w->driver.back->active());
                    EXPECT_TRUE(w->driver.cancel->active());
                    EXPECT_EQ(c.skip, w->driver.skip->visible() && w->driver.skip->active());
                    EXPECT_FALSE(w->driver.update->visible());
                    (c.next ? w->driver.next : w->driver.skip)->do_callback();
                    EXPECT_EQ(w->folder.group, w->pages->value());
                    // Back again: the same, with no scan.
                    if (visit == 0) {
                        on_back(nullptr, w);
                        run_driver_check();
                    }
                }
                EXPECT_EQ(0, list_calls);
                EXPECT_EQ(0, w->driver.state.infs.count);
                EXPECT_TRUE(fake.copied.empty());
                EXPECT_TRUE(fake.updates.empty());
            });
            // Looked at from the parent once the child has ended. The -A option lists hidden files
            // too, so an empty answer means that nothing was left in the folder.
            EXPECT_EQ("", run_command("ls -A " + shell_quote(temp.path())));
        }
    }
}

TEST_F(driver_page_test, only_the_two_ways_into_the_driver_page_schedule_the_check)
{
    // Each step starts where the one before it ended: welcome, driver, welcome, driver, folder,
    // library, folder and driver again. Reordering the rows breaks the names in the second column.
    in_wizard(store, temp, [] {
        struct {
            void (*step)(Fl_Widget *, void *);
            const char *from;
            bool schedules;
        } steps[] = {
            {on_next, "welcome", true}, {on_back, "driver", false},  {on_next, "welcome", true},
            {on_next, "driver", false}, {on_next, "folder", false},  {on_back, "library", false},
            {on_back, "folder", true},
        };
        for (const auto &s : steps) {
            s.step(nullptr, w);
            EXPECT_EQ(s.schedules, (bool)Fl::has_timeout(driver_check, w)) << s.from;
            // Without this a check left over from one step would still be pending at the next, and
            // a step that schedules nothing would seem to.
            Fl::remove_timeout(driver_check, w);
        }
        EXPECT_EQ(driver_page_group(), w->pages->value());
        // Every check was removed before the event loop could run it, so no scan took place.
        EXPECT_EQ(0, w->driver.state.scanned);
    });
}
