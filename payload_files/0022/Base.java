/*
 * Base - start-up and shared services of the Zorvik editor extension: the
 * preferences file, the folders of the Arduino installation (tools, cores,
 * the Zorvik board list), the open sketch windows, the sketchbook and
 * example menus, and the list of serial ports of attached Zorvik boards.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app;

import java.awt.Desktop;
import java.awt.event.ActionEvent;
import java.awt.event.ActionListener;
import java.io.BufferedReader;
import java.io.File;
import java.io.FileFilter;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.FilenameFilter;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Properties;

import java.awt.GridLayout;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;

import javax.swing.JButton;
import javax.swing.JCheckBox;
import javax.swing.JDialog;
import javax.swing.JFileChooser;
import javax.swing.JLabel;
import javax.swing.JMenu;
import javax.swing.JMenuItem;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JSpinner;
import javax.swing.JTextField;
import javax.swing.SpinnerNumberModel;
import javax.swing.event.ChangeEvent;
import javax.swing.event.ChangeListener;
import javax.swing.SwingUtilities;
import javax.swing.UIManager;

public class Base {
    public static final String VERSION_NAME = "0022";
    public static final String ZORVIK_VERSION = "0.99";

    static final Properties preferences = new Properties();
    static File preferencesFile;
    static File arduinoFolder;

    private final List<Editor> editors = new ArrayList<Editor>();
    private Editor activeEditor;
    private int untitledCount;

    public static void main(final String[] args) {
        arduinoFolder = new File(System.getProperty("user.dir"));
        preferencesFile = new File(getSettingsFolder(), "zorvik.preferences.txt");
        loadPreferences();
        try {
            UIManager.setLookAndFeel(UIManager.getSystemLookAndFeelClassName());
        } catch (Exception e) {
            // the default look is fine
        }
        Runtime.getRuntime().addShutdownHook(new Thread(new Runnable() {
            public void run() {
                savePreferences();
            }
        }));
        SwingUtilities.invokeLater(new Runnable() {
            public void run() {
                new Base(args);
            }
        });
    }

    public Base(String[] args) {
        boolean opened = false;
        for (String arg : args) {
            File file = new File(arg);
            if (file.isFile()) {
                handleOpen(file);
                opened = true;
            }
        }
        if (!opened) {
            String last = getPreference("last.sketch");
            if (last != null && new File(last).isFile())
                handleOpen(new File(last));
            else
                handleNew();
        }
    }

    // ---------------------------------------------------------------- folders

    public static File getArduinoFolder() {
        return arduinoFolder;
    }

    public static File getToolsFolder() {
        return new File(arduinoFolder, "hardware/tools/avr/bin");
    }

    public static File getZorvikFolder() {
        return new File(arduinoFolder, "hardware/zorvik");
    }

    public static File getCoresFolder() {
        return new File(getZorvikFolder(), "cores");
    }

    public static File getBoardsFile() {
        return new File(getZorvikFolder(), "boards.txt");
    }

    public static File getSettingsFolder() {
        String appData = System.getenv("APPDATA");
        File folder = appData != null ? new File(appData, "Zorvik")
                                      : new File(System.getProperty("user.home"), ".zorvik");
        if (!folder.isDirectory())
            folder.mkdirs();
        return folder;
    }

    public static File getSketchbookFolder() {
        String path = getPreference("sketchbook.path");
        if (path != null)
            return new File(path);
        return new File(System.getProperty("user.home"), "Zorvik Sketches");
    }

    public static File getBuildFolder(File sketch) {
        File folder = new File(System.getProperty("java.io.tmpdir"),
                               "zorvik_build_" + Integer.toHexString(sketch.getPath().hashCode()));
        folder.mkdirs();
        return folder;
    }

    // ------------------------------------------------------------ preferences

    static void loadPreferences() {
        preferences.setProperty("editor.font_size", "12");
        preferences.setProperty("serial.line_ending", "1");
        preferences.setProperty("board", "zorvik32");
        if (!preferencesFile.isFile())
            return;
        try {
            InputStream in = new FileInputStream(preferencesFile);
            preferences.load(in);
            in.close();
        } catch (IOException e) {
            System.err.println("Cannot read " + preferencesFile + ": " + e.getMessage());
        }
    }

    static void savePreferences() {
        try {
            OutputStream out = new FileOutputStream(preferencesFile);
            preferences.store(out, "Zorvik editor preferences");
            out.close();
        } catch (IOException e) {
            System.err.println("Cannot write " + preferencesFile + ": " + e.getMessage());
        }
    }

    public static String getPreference(String key) {
        return preferences.getProperty(key);
    }

    public static void setPreference(String key, String value) {
        preferences.setProperty(key, value);
    }

    public static int getIntPreference(String key, int fallback) {
        try {
            return Integer.parseInt(preferences.getProperty(key, "").trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    public static boolean getBooleanPreference(String key) {
        return "true".equals(preferences.getProperty(key));
    }

    // ---------------------------------------------------------------- windows

    public void handleNew() {
        untitledCount++;
        Editor editor = new Editor(this, null);
        editor.setTitle("sketch_" + untitledCount + " | Zorvik");
        addEditor(editor);
    }

    public void handleOpen(File file) {
        for (Editor editor : editors) {
            if (file.equals(editor.getSketchFile())) {
                editor.toFront();
                return;
            }
        }
        Editor editor = new Editor(this, file);
        setPreference("last.sketch", file.getPath());
        rememberRecent(file);
        addEditor(editor);
    }

    private void addEditor(final Editor editor) {
        editors.add(editor);
        activeEditor = editor;
        loadBoards(editor);
        editor.setLocationByPlatform(true);
        SwingUtilities.invokeLater(new Runnable() {
            public void run() {
                editor.setVisible(true);
            }
        });
    }

    private void loadBoards(Editor editor) {
        File boards = getBoardsFile();
        if (!boards.isFile() && !"false".equals(getPreference("boards.check"))) {
            showWarning("No Zorvik boards",
                        "The Zorvik board list " + boards.getPath() + " is missing.\n"
                        + "Run the Zorvik installer again to put it back.");
        }
    }

    public void setActiveEditor(Editor editor) {
        activeEditor = editor;
    }

    public Editor getActiveEditor() {
        return activeEditor;
    }

    public void handleClose(Editor editor) {
        if (!editor.checkModified())
            return;
        editors.remove(editor);
        editor.dispose();
        if (editors.isEmpty())
            handleQuit();
    }

    public void handleQuit() {
        for (Editor editor : new ArrayList<Editor>(editors)) {
            if (!editor.checkModified())
                return;
        }
        savePreferences();
        System.exit(0);
    }

    public void handleAbout() {
        JOptionPane.showMessageDialog(activeEditor,
                                      "Zorvik editor extension " + ZORVIK_VERSION + "\n"
                                      + "for Arduino " + VERSION_NAME + "\n\n"
                                      + "Boards: Tools > Board. Upload: File > Upload to Zorvik Board.",
                                      "About Zorvik", JOptionPane.INFORMATION_MESSAGE);
    }

    public static void showWarning(final String title, final String message) {
        SwingUtilities.invokeLater(new Runnable() {
            public void run() {
                JOptionPane.showMessageDialog(null, message, title, JOptionPane.WARNING_MESSAGE);
            }
        });
    }

    public static void showReference(String page) {
        File file = new File(arduinoFolder, "reference/zorvik/" + page);
        if (!file.isFile()) {
            showWarning("Reference", "The page " + page + " is not installed.");
            return;
        }
        openFolder(file);
    }

    public static void openFolder(File file) {
        try {
            Desktop.getDesktop().open(file);
        } catch (IOException e) {
            showWarning("Cannot open", file.getPath() + ": " + e.getMessage());
        } catch (UnsupportedOperationException e) {
            showWarning("Cannot open", "This system cannot show " + file.getPath());
        }
    }

    // ------------------------------------------------------------ preferences dialog

    /** The File > Preferences dialog; changes apply when OK is pressed. */
    public void showPreferences() {
        final JDialog dialog = new JDialog(activeEditor, "Preferences", true);
        final JTextField sketchbook = new JTextField(getSketchbookFolder().getPath(), 30);
        final JSpinner fontSize = new JSpinner(new SpinnerNumberModel(getIntPreference("editor.font_size", 12), 8, 36, 1));
        final JCheckBox verboseBuild = new JCheckBox("Show verbose output during compilation",
                                                     getBooleanPreference("build.verbose"));
        final JCheckBox verboseUpload = new JCheckBox("Show verbose output during upload",
                                                      getBooleanPreference("upload.verbose"));
        final JCheckBox checkBoards = new JCheckBox("Warn at start-up when the Zorvik board list is missing",
                                                    !"false".equals(getPreference("boards.check")));
        final JLabel sample = new JLabel("void setup() { }");
        JButton browse = new JButton("Browse");
        browse.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                JFileChooser chooser = new JFileChooser(sketchbook.getText());
                chooser.setFileSelectionMode(JFileChooser.DIRECTORIES_ONLY);
                if (chooser.showOpenDialog(dialog) == JFileChooser.APPROVE_OPTION)
                    sketchbook.setText(chooser.getSelectedFile().getPath());
            }
        });
        fontSize.addChangeListener(new ChangeListener() {
            public void stateChanged(ChangeEvent e) {
                int size = ((Integer) fontSize.getValue()).intValue();
                sample.setFont(sample.getFont().deriveFont((float) size));
            }
        });
        verboseBuild.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                dialog.getRootPane().putClientProperty("changed", Boolean.TRUE);
            }
        });
        verboseUpload.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                dialog.getRootPane().putClientProperty("changed", Boolean.TRUE);
            }
        });
        checkBoards.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                dialog.getRootPane().putClientProperty("changed", Boolean.TRUE);
            }
        });
        JButton ok = new JButton("OK");
        ok.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                setPreference("sketchbook.path", sketchbook.getText());
                setPreference("editor.font_size", String.valueOf(fontSize.getValue()));
                setPreference("build.verbose", String.valueOf(verboseBuild.isSelected()));
                setPreference("upload.verbose", String.valueOf(verboseUpload.isSelected()));
                setPreference("boards.check", String.valueOf(checkBoards.isSelected()));
                savePreferences();
                dialog.dispose();
            }
        });
        JButton cancel = new JButton("Cancel");
        cancel.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                dialog.dispose();
            }
        });
        dialog.addWindowListener(new WindowAdapter() {
            public void windowClosing(WindowEvent e) {
                dialog.dispose();
            }
        });
        JPanel rows = new JPanel(new GridLayout(0, 1));
        JPanel folder = new JPanel();
        folder.add(new JLabel("Sketchbook location:"));
        folder.add(sketchbook);
        folder.add(browse);
        rows.add(folder);
        JPanel font = new JPanel();
        font.add(new JLabel("Editor font size:"));
        font.add(fontSize);
        font.add(sample);
        rows.add(font);
        rows.add(verboseBuild);
        rows.add(verboseUpload);
        rows.add(checkBoards);
        JPanel buttons = new JPanel();
        buttons.add(ok);
        buttons.add(cancel);
        rows.add(buttons);
        dialog.getContentPane().add(rows);
        dialog.pack();
        dialog.setLocationRelativeTo(activeEditor);
        dialog.setVisible(true);
    }

    // ------------------------------------------------------- sketch menus

    /** File > Recent: the last sketches opened, newest first. */
    public JMenu buildRecentMenu() {
        JMenu menu = new JMenu("Recent");
        String list = getPreference("recent.sketches");
        if (list != null) {
            for (String path : list.split(File.pathSeparator)) {
                final File sketch = new File(path);
                if (!sketch.isFile())
                    continue;
                JMenuItem item = new JMenuItem(sketch.getName());
                item.addActionListener(new ActionListener() {
                    public void actionPerformed(ActionEvent e) {
                        handleOpen(sketch);
                    }
                });
                menu.add(item);
            }
        }
        menu.addSeparator();
        JMenuItem clear = new JMenuItem("Clear Recent");
        clear.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                preferences.remove("recent.sketches");
            }
        });
        menu.add(clear);
        return menu;
    }

    static void rememberRecent(File sketch) {
        String list = getPreference("recent.sketches");
        StringBuilder text = new StringBuilder(sketch.getPath());
        int kept = 1;
        if (list != null) {
            for (String path : list.split(File.pathSeparator)) {
                if (kept >= 8 || path.equals(sketch.getPath()))
                    continue;
                text.append(File.pathSeparator).append(path);
                kept++;
            }
        }
        setPreference("recent.sketches", text.toString());
    }

    static final Comparator<File> BY_NAME = new Comparator<File>() {
        public int compare(File a, File b) {
            return a.getName().compareToIgnoreCase(b.getName());
        }
    };

    static final FileFilter SUBFOLDERS = new FileFilter() {
        public boolean accept(File file) {
            return file.isDirectory() && !file.getName().startsWith(".");
        }
    };

    static final FilenameFilter SKETCHES = new FilenameFilter() {
        public boolean accept(File folder, String name) {
            return name.endsWith(".pde");
        }
    };

    /** Adds a menu entry for every sketch below folder; false when there is none. */
    public boolean addSketches(JMenu menu, File folder) {
        File[] children = folder.listFiles(SUBFOLDERS);
        if (children == null)
            return false;
        Arrays.sort(children, BY_NAME);
        boolean found = false;
        for (final File child : children) {
            final File sketch = new File(child, child.getName() + ".pde");
            if (sketch.isFile()) {
                JMenuItem item = new JMenuItem(child.getName());
                item.addActionListener(new ActionListener() {
                    public void actionPerformed(ActionEvent e) {
                        handleOpen(sketch);
                    }
                });
                menu.add(item);
                found = true;
            } else {
                JMenu sub = new JMenu(child.getName());
                if (addSketches(sub, child)) {
                    menu.add(sub);
                    found = true;
                }
            }
        }
        return found;
    }

    /** The Examples menu: the release's examples, the Zorvik examples, then the libraries' examples. */
    public JMenu buildExamplesMenu() {
        JMenu examples = new JMenu("Examples");
        addSketches(examples, new File(arduinoFolder, "examples"));
        File[] libraries = new File(arduinoFolder, "libraries").listFiles(SUBFOLDERS);
        if (libraries != null) {
            Arrays.sort(libraries, BY_NAME);
            for (File library : libraries) {
                JMenu sub = new JMenu(library.getName());
                if (addSketches(sub, new File(library, "examples")))
                    examples.add(sub);
            }
        }
        return examples;
    }

    /** The Import Library menu: adds the #include line of a library to the sketch. */
    public JMenu buildImportMenu(final Editor editor) {
        JMenu menu = new JMenu("Import Library");
        File[] libraries = new File(arduinoFolder, "libraries").listFiles(SUBFOLDERS);
        if (libraries == null)
            return menu;
        Arrays.sort(libraries, BY_NAME);
        for (final File library : libraries) {
            final String[] headers = library.list(new FilenameFilter() {
                public boolean accept(File folder, String name) {
                    return name.endsWith(".h");
                }
            });
            if (headers == null || headers.length == 0)
                continue;
            JMenuItem item = new JMenuItem(library.getName());
            item.addActionListener(new ActionListener() {
                public void actionPerformed(ActionEvent e) {
                    StringBuilder text = new StringBuilder();
                    for (String header : headers)
                        text.append("#include <").append(header).append(">\n");
                    editor.insertAtTop(text.toString());
                }
            });
            menu.add(item);
        }
        return menu;
    }

    // ---------------------------------------------------------- serial ports

    /** The serial ports of attached Zorvik boards, as zorvik_gateway lists them. */
    public static List<String> listSerialPorts() {
        List<String> ports = new ArrayList<String>();
        File gateway = new File(getToolsFolder(), "zorvik_gateway.exe");
        if (!gateway.isFile())
            return ports;
        try {
            Process process = new ProcessBuilder(gateway.getPath(), "-list").start();
            BufferedReader in = new BufferedReader(new InputStreamReader(process.getInputStream()));
            String line;
            while ((line = in.readLine()) != null) {
                line = line.trim();
                if (line.startsWith("COM"))
                    ports.add(line);
            }
            in.close();
            process.waitFor();
        } catch (IOException e) {
            showWarning("Serial ports", "Cannot list serial ports: " + e.getMessage());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        return ports;
    }
}
