/*
 * BoardMenus - the Tools menu entries for the Zorvik boards. Reads the Zorvik
 * board list (hardware/zorvik/boards.txt), offers every board under Board,
 * and builds the USB Type, CPU Speed and Keyboard Layout menus from the
 * "menu.usb", "menu.speed" and "menu.keys" lines of the chosen board.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app;

import java.awt.event.ActionEvent;
import java.awt.event.ActionListener;
import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import javax.swing.ButtonGroup;
import javax.swing.JMenu;
import javax.swing.JMenuItem;
import javax.swing.JRadioButtonMenuItem;
import javax.swing.event.MenuEvent;
import javax.swing.event.MenuListener;

public class BoardMenus {
    /** One board of the list with its settings, without the "id." prefix. */
    public static class Board {
        public final String id;
        public final Map<String, String> settings = new LinkedHashMap<String, String>();

        public Board(String id) {
            this.id = id;
        }

        public String getName() {
            String name = settings.get("name");
            return name == null ? id : name;
        }

        /** The option ids of one custom menu, in the order of the list. */
        public List<String> options(String menu) {
            List<String> result = new ArrayList<String>();
            String prefix = "menu." + menu + ".";
            for (String key : settings.keySet()) {
                if (key.startsWith(prefix)) {
                    String rest = key.substring(prefix.length());
                    if (rest.indexOf('.') < 0)
                        result.add(rest);
                }
            }
            return result;
        }
    }

    /** Remembers a choice in one custom menu and applies its settings. */
    public class OptionAction implements ActionListener {
        final String menu;
        final String option;

        OptionAction(String menu, String option) {
            this.menu = menu;
            this.option = option;
        }

        public void actionPerformed(ActionEvent e) {
            Base.setPreference("custom_" + menu, current.id + "_" + option);
            listener.boardChanged(current);
        }
    }

    /** Told whenever the board or one of its options changes. */
    public interface Listener {
        void boardChanged(Board board);
    }

    private final Map<String, String> menuTitles = new LinkedHashMap<String, String>();
    private final Map<String, Board> boards = new LinkedHashMap<String, Board>();
    private final Listener listener;
    private Board current;

    public BoardMenus(Listener listener) {
        this.listener = listener;
    }

    /** Reads one boards.txt; later lines for the same key win. */
    public void load(File file) throws IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(new FileInputStream(file), "UTF-8"));
        try {
            String line;
            while ((line = in.readLine()) != null) {
                line = line.trim();
                if (line.length() == 0 || line.charAt(0) == '#')
                    continue;
                int equals = line.indexOf('=');
                int dot = line.indexOf('.');
                if (equals < 0 || dot < 0 || dot > equals)
                    continue;
                String key = line.substring(0, equals);
                String value = line.substring(equals + 1);
                String id = key.substring(0, dot);
                if (id.equals("menu")) {
                    menuTitles.put(key.substring(dot + 1), value);
                    continue;
                }
                Board board = boards.get(id);
                if (board == null) {
                    board = new Board(id);
                    boards.put(id, board);
                }
                board.settings.put(key.substring(dot + 1), value);
            }
        } finally {
            in.close();
        }
    }

    public Board getCurrent() {
        return current;
    }

    public Board find(String id) {
        return boards.get(id);
    }

    /** The board settings with the chosen options applied on top. */
    public Map<String, String> effectiveSettings() {
        Map<String, String> result = new LinkedHashMap<String, String>(current.settings);
        for (String menu : menuTitles.keySet()) {
            String chosen = Base.getPreference("custom_" + menu);
            if (chosen == null || !chosen.startsWith(current.id + "_"))
                continue;
            String prefix = "menu." + menu + "." + chosen.substring(current.id.length() + 1) + ".";
            for (Map.Entry<String, String> entry : current.settings.entrySet()) {
                if (entry.getKey().startsWith(prefix))
                    result.put(entry.getKey().substring(prefix.length()), entry.getValue());
            }
        }
        return result;
    }

    /** Fills the Board menu with every board, sorted by name. */
    public void fillBoardMenu(JMenu menu) {
        menu.removeAll();
        ButtonGroup group = new ButtonGroup();
        List<Board> sorted = new ArrayList<Board>(boards.values());
        Collections.sort(sorted, new Comparator<Board>() {
            public int compare(Board a, Board b) {
                return a.getName().compareToIgnoreCase(b.getName());
            }
        });
        String chosen = Base.getPreference("board");
        for (final Board board : sorted) {
            JRadioButtonMenuItem item = new JRadioButtonMenuItem(board.getName());
            item.addActionListener(new ActionListener() {
                public void actionPerformed(ActionEvent e) {
                    select(board);
                }
            });
            group.add(item);
            menu.add(item);
            if (board.id.equals(chosen) || current == null) {
                item.setSelected(true);
                current = board;
            }
        }
    }

    public void select(Board board) {
        current = board;
        Base.setPreference("board", board.id);
        listener.boardChanged(board);
    }

    /** Adds one menu per custom menu title; each rebuilds itself when opened. */
    public void addOptionMenus(JMenu tools) {
        for (final Map.Entry<String, String> title : menuTitles.entrySet()) {
            final JMenu menu = new JMenu(title.getValue());
            menu.addMenuListener(new MenuListener() {
                public void menuSelected(MenuEvent e) {
                    fillOptionMenu(menu, title.getKey());
                }

                public void menuDeselected(MenuEvent e) {
                }

                public void menuCanceled(MenuEvent e) {
                }
            });
            tools.add(menu);
        }
    }

    void fillOptionMenu(JMenu menu, String key) {
        menu.removeAll();
        if (current == null)
            return;
        ButtonGroup group = new ButtonGroup();
        String chosen = Base.getPreference("custom_" + key);
        List<String> options = current.options(key);
        for (String option : options) {
            JRadioButtonMenuItem item =
                new JRadioButtonMenuItem(current.settings.get("menu." + key + "." + option));
            item.addActionListener(new OptionAction(key, option));
            group.add(item);
            menu.add(item);
            if (chosen == null ? option.equals(options.get(0)) : chosen.equals(current.id + "_" + option))
                item.setSelected(true);
        }
        if (options.isEmpty()) {
            JMenuItem none = new JMenuItem("(not for this board)");
            none.setEnabled(false);
            menu.add(none);
        }
    }
}
