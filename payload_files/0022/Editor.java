/*
 * Editor - the sketch window of the Zorvik editor extension: a text area for
 * the sketch, a toolbar and the File, Edit, Sketch, Tools and Help menus.
 * Verify builds the sketch for the board chosen under Tools > Board; Upload
 * builds it and hands the result to the Zorvik loader.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app;

import java.awt.BorderLayout;
import java.awt.Color;
import java.awt.Font;
import java.awt.event.ActionEvent;
import java.awt.event.ActionListener;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

import javax.swing.JButton;
import javax.swing.JFileChooser;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JMenu;
import javax.swing.JMenuBar;
import javax.swing.JMenuItem;
import javax.swing.JOptionPane;
import javax.swing.JScrollPane;
import javax.swing.JSplitPane;
import javax.swing.JTextArea;
import javax.swing.JToolBar;
import javax.swing.KeyStroke;
import javax.swing.SwingUtilities;
import javax.swing.event.DocumentEvent;
import javax.swing.event.DocumentListener;
import javax.swing.filechooser.FileFilter;
import javax.swing.undo.UndoManager;

import processing.app.debug.Compiler;
import processing.app.debug.HexImage;
import processing.app.debug.RunnerException;
import processing.app.debug.ZorvikUploader;

public class Editor extends JFrame implements BoardMenus.Listener {
    private static final long serialVersionUID = 1L;
    static final String SKETCH_EXTENSION = ".pde";

    /** What a build leaves behind: the HEX file and the text to show. */
    static class BuildResult {
        final File hex;
        final String message;

        BuildResult(File hex, String message) {
            this.hex = hex;
            this.message = message;
        }
    }

    private final Base base;
    private final JTextArea textarea = new JTextArea(30, 80);
    private final JTextArea console = new JTextArea(8, 80);
    private final JLabel status = new JLabel(" ");
    private final JLabel boardLabel = new JLabel(" ");
    private final UndoManager undo = new UndoManager();
    private final BoardMenus boardMenus;
    private final JMenu serialMenu = new JMenu("Serial Port");
    private File sketchFile;
    private boolean modified;
    private boolean building;
    private SerialMonitor monitor;

    public Editor(Base base, File sketch) {
        super("Zorvik");
        this.base = base;
        boardMenus = new BoardMenus(this);
        textarea.setFont(new Font("Monospaced", Font.PLAIN, Base.getIntPreference("editor.font_size", 12)));
        console.setEditable(false);
        console.setBackground(Color.BLACK);
        console.setForeground(Color.LIGHT_GRAY);
        textarea.getDocument().addUndoableEditListener(undo);
        textarea.getDocument().addDocumentListener(new DocumentListener() {
            public void insertUpdate(DocumentEvent e) {
                setModified(true);
            }

            public void removeUpdate(DocumentEvent e) {
                setModified(true);
            }

            public void changedUpdate(DocumentEvent e) {
            }
        });

        setJMenuBar(buildMenuBar());
        getContentPane().add(buildToolbar(), BorderLayout.NORTH);
        JSplitPane split = new JSplitPane(JSplitPane.VERTICAL_SPLIT,
                                          new JScrollPane(textarea), new JScrollPane(console));
        split.setResizeWeight(0.8);
        getContentPane().add(split, BorderLayout.CENTER);
        JToolBar line = new JToolBar();
        line.setFloatable(false);
        line.add(status);
        line.addSeparator();
        line.add(boardLabel);
        getContentPane().add(line, BorderLayout.SOUTH);

        setDefaultCloseOperation(DO_NOTHING_ON_CLOSE);
        addWindowListener(new WindowAdapter() {
            public void windowClosing(WindowEvent e) {
                Editor.this.base.handleClose(Editor.this);
            }

            public void windowActivated(WindowEvent e) {
                Editor.this.base.setActiveEditor(Editor.this);
            }
        });
        pack();
        if (sketch != null)
            open(sketch);
    }

    private JToolBar buildToolbar() {
        JToolBar bar = new JToolBar();
        bar.setFloatable(false);
        JButton verify = new JButton("Verify");
        verify.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleVerify();
            }
        });
        JButton upload = new JButton("Upload");
        upload.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleUpload();
            }
        });
        JButton newSketch = new JButton("New");
        newSketch.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.handleNew();
            }
        });
        JButton open = new JButton("Open");
        open.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleOpenDialog();
            }
        });
        JButton save = new JButton("Save");
        save.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleSave();
            }
        });
        JButton serial = new JButton("Serial Monitor");
        serial.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleSerialMonitor();
            }
        });
        bar.add(verify);
        bar.add(upload);
        bar.addSeparator();
        bar.add(newSketch);
        bar.add(open);
        bar.add(save);
        bar.addSeparator();
        bar.add(serial);
        return bar;
    }

    private static JMenuItem item(JMenu menu, String label, int key, ActionListener action) {
        JMenuItem item = new JMenuItem(label);
        if (key != 0)
            item.setAccelerator(KeyStroke.getKeyStroke(key, InputEvent.CTRL_MASK));
        item.addActionListener(action);
        menu.add(item);
        return item;
    }

    private JMenuBar buildMenuBar() {
        JMenuBar bar = new JMenuBar();

        JMenu file = new JMenu("File");
        item(file, "New", KeyEvent.VK_N, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.handleNew();
            }
        });
        item(file, "Open...", KeyEvent.VK_O, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleOpenDialog();
            }
        });
        item(file, "Close", KeyEvent.VK_W, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.handleClose(Editor.this);
            }
        });
        item(file, "Save", KeyEvent.VK_S, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleSave();
            }
        });
        item(file, "Save As...", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleSaveAs();
            }
        });
        item(file, "Upload to Zorvik Board", KeyEvent.VK_U, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleUpload();
            }
        });
        file.add(base.buildRecentMenu());
        file.add(base.buildExamplesMenu());
        item(file, "Preferences", KeyEvent.VK_COMMA, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.showPreferences();
            }
        });
        file.addSeparator();
        item(file, "Quit", KeyEvent.VK_Q, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.handleQuit();
            }
        });
        bar.add(file);

        JMenu edit = new JMenu("Edit");
        item(edit, "Undo", KeyEvent.VK_Z, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                if (undo.canUndo())
                    undo.undo();
            }
        });
        item(edit, "Redo", KeyEvent.VK_Y, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                if (undo.canRedo())
                    undo.redo();
            }
        });
        edit.addSeparator();
        item(edit, "Cut", KeyEvent.VK_X, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                textarea.cut();
            }
        });
        item(edit, "Copy", KeyEvent.VK_C, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                textarea.copy();
            }
        });
        item(edit, "Paste", KeyEvent.VK_V, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                textarea.paste();
            }
        });
        item(edit, "Select All", KeyEvent.VK_A, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                textarea.selectAll();
            }
        });
        item(edit, "Comment/Uncomment", KeyEvent.VK_SLASH, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                toggleComment();
            }
        });
        item(edit, "Increase Indent", KeyEvent.VK_CLOSE_BRACKET, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                indent(true);
            }
        });
        item(edit, "Decrease Indent", KeyEvent.VK_OPEN_BRACKET, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                indent(false);
            }
        });
        edit.addSeparator();
        item(edit, "Find...", KeyEvent.VK_F, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                showFind();
            }
        });
        item(edit, "Find Next", KeyEvent.VK_G, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                find(lastFind, true);
            }
        });
        item(edit, "Use Selection For Find", KeyEvent.VK_E, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                String selected = textarea.getSelectedText();
                if (selected != null)
                    lastFind = selected;
            }
        });
        bar.add(edit);

        JMenu sketch = new JMenu("Sketch");
        item(sketch, "Verify / Compile", KeyEvent.VK_R, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleVerify();
            }
        });
        item(sketch, "Show Sketch Folder", KeyEvent.VK_K, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                if (sketchFile != null)
                    Base.openFolder(sketchFile.getParentFile());
            }
        });
        sketch.add(base.buildImportMenu(this));
        bar.add(sketch);

        JMenu tools = new JMenu("Tools");
        item(tools, "Auto Format", KeyEvent.VK_T, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                autoFormat();
            }
        });
        item(tools, "Serial Monitor", KeyEvent.VK_M, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                handleSerialMonitor();
            }
        });
        item(tools, "Reboot Zorvik Board", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                rebootBoard();
            }
        });
        item(tools, "Board Info", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                StringBuilder text = new StringBuilder();
                for (Map.Entry<String, String> entry : boardMenus.effectiveSettings().entrySet())
                    text.append(entry.getKey()).append(" = ").append(entry.getValue()).append('\n');
                console.setText(text.toString());
            }
        });
        tools.addSeparator();
        JMenu boardMenu = new JMenu("Board");
        boardMenus.fillBoardMenu(boardMenu);
        tools.add(boardMenu);
        boardMenus.addOptionMenus(tools);
        serialMenu.addMenuListener(new javax.swing.event.MenuListener() {
            public void menuSelected(javax.swing.event.MenuEvent e) {
                fillSerialMenu();
            }

            public void menuDeselected(javax.swing.event.MenuEvent e) {
            }

            public void menuCanceled(javax.swing.event.MenuEvent e) {
            }
        });
        tools.add(serialMenu);
        bar.add(tools);

        JMenu help = new JMenu("Help");
        item(help, "Getting Started with Zorvik", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.showReference("getting_started.html");
            }
        });
        item(help, "Zorvik Pin Reference", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.showReference("pins.html");
            }
        });
        item(help, "Troubleshooting", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.showReference("troubleshooting.html");
            }
        });
        item(help, "USB Types Explained", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.showReference("usb_types.html");
            }
        });
        item(help, "About Zorvik", 0, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                base.handleAbout();
            }
        });
        bar.add(help);
        return bar;
    }

    private String lastFind = "";

    /** A small find and replace window over the sketch text. */
    void showFind() {
        final javax.swing.JDialog dialog = new javax.swing.JDialog(this, "Find", false);
        final javax.swing.JTextField what = new javax.swing.JTextField(lastFind, 24);
        final javax.swing.JTextField with = new javax.swing.JTextField(24);
        JButton next = new JButton("Find");
        next.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                lastFind = what.getText();
                find(lastFind, true);
            }
        });
        JButton previous = new JButton("Previous");
        previous.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                lastFind = what.getText();
                find(lastFind, false);
            }
        });
        JButton replace = new JButton("Replace");
        replace.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                String selected = textarea.getSelectedText();
                if (selected != null && selected.equals(what.getText()))
                    textarea.replaceSelection(with.getText());
                find(what.getText(), true);
            }
        });
        JButton replaceAll = new JButton("Replace All");
        replaceAll.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                if (what.getText().length() > 0)
                    textarea.setText(textarea.getText().replace(what.getText(), with.getText()));
            }
        });
        JButton close = new JButton("Close");
        close.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                dialog.dispose();
            }
        });
        javax.swing.JPanel fields = new javax.swing.JPanel(new java.awt.GridLayout(0, 2));
        fields.add(new JLabel("Find:"));
        fields.add(what);
        fields.add(new JLabel("Replace with:"));
        fields.add(with);
        javax.swing.JPanel buttons = new javax.swing.JPanel();
        buttons.add(replaceAll);
        buttons.add(replace);
        buttons.add(previous);
        buttons.add(next);
        buttons.add(close);
        dialog.getContentPane().add(fields, BorderLayout.CENTER);
        dialog.getContentPane().add(buttons, BorderLayout.SOUTH);
        dialog.pack();
        dialog.setLocationRelativeTo(this);
        dialog.setVisible(true);
    }

    /** Selects the next (or previous) place of text, wrapping around the sketch. */
    void find(String text, boolean forward) {
        if (text.length() == 0)
            return;
        String all = textarea.getText();
        int at;
        if (forward) {
            at = all.indexOf(text, textarea.getSelectionEnd());
            if (at < 0)
                at = all.indexOf(text);
        } else {
            at = all.lastIndexOf(text, textarea.getSelectionStart() - 1);
            if (at < 0)
                at = all.lastIndexOf(text);
        }
        if (at < 0) {
            statusNotice("Not found: " + text);
            return;
        }
        textarea.select(at, at + text.length());
    }

    /** Asks a board that runs a sketch to start its bootloader. */
    void rebootBoard() {
        String port = Base.getPreference("serial.port");
        if (port == null) {
            statusError("Choose the board's port under Tools > Serial Port first.");
            return;
        }
        try {
            Process process = new ProcessBuilder(new File(Base.getToolsFolder(), "zorvik_reboot.exe").getPath(),
                                                 "-port=" + port).start();
            statusNotice(process.waitFor() == 0 ? "Board rebooted." : "Reboot failed.");
        } catch (IOException e) {
            statusError("Cannot run zorvik_reboot: " + e.getMessage());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    void fillSerialMenu() {
        serialMenu.removeAll();
        String chosen = Base.getPreference("serial.port");
        for (final String port : Base.listSerialPorts()) {
            JMenuItem item = new JMenuItem(port.equals(chosen) ? port + " (selected)" : port);
            item.addActionListener(new ActionListener() {
                public void actionPerformed(ActionEvent e) {
                    Base.setPreference("serial.port", port);
                    statusNotice("Serial port " + port);
                }
            });
            serialMenu.add(item);
        }
        if (serialMenu.getItemCount() == 0) {
            JMenuItem none = new JMenuItem("(no Zorvik board found)");
            none.setEnabled(false);
            serialMenu.add(none);
        }
    }

    public void boardChanged(BoardMenus.Board board) {
        Map<String, String> settings = boardMenus.effectiveSettings();
        String usb = settings.get("build.usb_mode");
        boardLabel.setText(board.getName() + (usb == null ? "" : ", " + usb));
    }

    void setModified(boolean state) {
        modified = state;
        String name = sketchFile == null ? "untitled" : sketchFile.getName();
        setTitle(name + (modified ? " *" : "") + " | Zorvik");
    }

    public boolean isModified() {
        return modified;
    }

    public File getSketchFile() {
        return sketchFile;
    }

    void statusNotice(String text) {
        status.setForeground(Color.BLACK);
        status.setText(text);
    }

    void statusError(String text) {
        status.setForeground(Color.RED);
        status.setText(text);
    }

    public void open(File file) {
        try {
            InputStream in = new FileInputStream(file);
            byte[] bytes = new byte[(int) file.length()];
            int done = 0;
            while (done < bytes.length) {
                int count = in.read(bytes, done, bytes.length - done);
                if (count < 0)
                    break;
                done += count;
            }
            in.close();
            textarea.setText(new String(bytes, 0, done, "UTF-8"));
            textarea.setCaretPosition(0);
            sketchFile = file;
            undo.discardAllEdits();
            setModified(false);
        } catch (IOException e) {
            statusError("Cannot open " + file.getName() + ": " + e.getMessage());
        }
    }

    void handleOpenDialog() {
        JFileChooser chooser = new JFileChooser(Base.getSketchbookFolder());
        chooser.setFileFilter(new FileFilter() {
            public boolean accept(File f) {
                return f.isDirectory() || f.getName().endsWith(SKETCH_EXTENSION);
            }

            public String getDescription() {
                return "Sketches (*" + SKETCH_EXTENSION + ")";
            }
        });
        if (chooser.showOpenDialog(this) == JFileChooser.APPROVE_OPTION)
            base.handleOpen(chooser.getSelectedFile());
    }

    public boolean handleSave() {
        if (sketchFile == null)
            return handleSaveAs();
        try {
            OutputStream out = new FileOutputStream(sketchFile);
            out.write(textarea.getText().getBytes("UTF-8"));
            out.close();
            setModified(false);
            statusNotice("Done saving.");
            return true;
        } catch (IOException e) {
            statusError("Cannot save: " + e.getMessage());
            return false;
        }
    }

    boolean handleSaveAs() {
        JFileChooser chooser = new JFileChooser(Base.getSketchbookFolder());
        if (chooser.showSaveDialog(this) != JFileChooser.APPROVE_OPTION)
            return false;
        File chosen = chooser.getSelectedFile();
        String name = chosen.getName();
        if (!name.endsWith(SKETCH_EXTENSION)) {
            // A sketch lives in a folder of its own name.
            File folder = new File(chosen.getParentFile(), name);
            if (!folder.isDirectory() && !folder.mkdirs()) {
                statusError("Cannot create " + folder.getPath());
                return false;
            }
            chosen = new File(folder, name + SKETCH_EXTENSION);
        }
        sketchFile = chosen;
        return handleSave();
    }

    void handleVerify() {
        build(false);
    }

    void handleUpload() {
        if (modified && !handleSave())
            return;
        build(true);
    }

    private void build(final boolean upload) {
        if (building)
            return;
        if (sketchFile == null && !handleSaveAs())
            return;
        building = true;
        statusNotice(upload ? "Uploading to the Zorvik board..." : "Compiling sketch...");
        console.setText("");
        final Map<String, String> settings = boardMenus.effectiveSettings();
        Thread worker = new Thread(new Runnable() {
            public void run() {
                BuildResult result;
                try {
                    result = compileSketch(settings);
                    if (upload) {
                        ZorvikUploader uploader = new ZorvikUploader(Base.getToolsFolder(), settings);
                        uploader.upload(result.hex, Base.getPreference("serial.port"),
                                        Base.getBooleanPreference("upload.verbose"));
                        result = new BuildResult(result.hex, result.message + "\n" + uploader.getOutput());
                    }
                } catch (RunnerException e) {
                    result = new BuildResult(null, e.toString());
                }
                final BuildResult done = result;
                SwingUtilities.invokeLater(new Runnable() {
                    public void run() {
                        buildFinished(done, upload);
                    }
                });
            }
        }, "sketch build");
        worker.start();
    }

    BuildResult compileSketch(Map<String, String> settings) throws RunnerException {
        File buildFolder = Base.getBuildFolder(sketchFile);
        Compiler compiler = new Compiler(Base.getToolsFolder(), Base.getCoresFolder(), settings);
        compiler.setVerbose(Base.getBooleanPreference("build.verbose"));
        List<File> objects = new ArrayList<File>();
        objects.add(compiler.compile(sketchFile, buildFolder));
        File core = new File(Base.getCoresFolder(), settings.get("build.core"));
        File[] sources = core.listFiles();
        if (sources != null) {
            for (File source : sources) {
                String name = source.getName();
                if (name.endsWith(".c") || name.endsWith(".cpp"))
                    objects.add(compiler.compile(source, buildFolder));
            }
        }
        String name = sketchFile.getName();
        File hex = compiler.link(objects, buildFolder, name.substring(0, name.length() - SKETCH_EXTENSION.length()));
        HexImage image = new HexImage(hex);
        image.read();
        String maximum = settings.get("upload.maximum_size");
        return new BuildResult(hex, compiler.getOutput()
                               + image.describe(maximum == null ? 0 : Long.parseLong(maximum)));
    }

    void buildFinished(BuildResult result, boolean upload) {
        building = false;
        console.append(result.message);
        if (result.hex == null)
            statusError(upload ? "Upload failed" : "Compile failed");
        else
            statusNotice(upload ? "Done uploading." : "Done compiling.");
    }

    void handleSerialMonitor() {
        String port = Base.getPreference("serial.port");
        if (port == null) {
            statusError("Choose the board's port under Tools > Serial Port first.");
            return;
        }
        if (monitor != null && monitor.getPort().equals(port)) {
            monitor.toFront();
            return;
        }
        if (monitor != null)
            monitor.close();
        monitor = new SerialMonitor(port);
        try {
            monitor.open();
        } catch (IOException e) {
            statusError("Serial monitor: " + e.getMessage());
            monitor = null;
        }
    }

    void toggleComment() {
        String[] lines = textarea.getText().split("\n", -1);
        int first = lineOf(textarea.getSelectionStart());
        int last = lineOf(textarea.getSelectionEnd());
        boolean all = true;
        for (int i = first; i <= last; i++)
            all &= lines[i].trim().startsWith("//");
        for (int i = first; i <= last; i++)
            lines[i] = all ? lines[i].replaceFirst("//", "") : "//" + lines[i];
        replaceLines(lines);
    }

    void indent(boolean more) {
        String[] lines = textarea.getText().split("\n", -1);
        int first = lineOf(textarea.getSelectionStart());
        int last = lineOf(textarea.getSelectionEnd());
        for (int i = first; i <= last; i++) {
            if (more)
                lines[i] = "  " + lines[i];
            else if (lines[i].startsWith("  "))
                lines[i] = lines[i].substring(2);
        }
        replaceLines(lines);
    }

    void autoFormat() {
        String[] lines = textarea.getText().split("\n", -1);
        int depth = 0;
        for (int i = 0; i < lines.length; i++) {
            String line = lines[i].trim();
            if (line.startsWith("}"))
                depth = Math.max(0, depth - 1);
            StringBuilder text = new StringBuilder();
            for (int d = 0; d < depth; d++)
                text.append("  ");
            lines[i] = text.append(line).toString();
            for (char c : line.toCharArray()) {
                if (c == '{')
                    depth++;
                else if (c == '}' && !line.startsWith("}"))
                    depth = Math.max(0, depth - 1);
            }
        }
        replaceLines(lines);
        statusNotice("Auto Format finished.");
    }

    private int lineOf(int offset) {
        String text = textarea.getText();
        int line = 0;
        for (int i = 0; i < offset && i < text.length(); i++)
            if (text.charAt(i) == '\n')
                line++;
        return line;
    }

    private void replaceLines(String[] lines) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < lines.length; i++) {
            if (i > 0)
                text.append('\n');
            text.append(lines[i]);
        }
        int caret = textarea.getCaretPosition();
        textarea.setText(text.toString());
        textarea.setCaretPosition(Math.min(caret, text.length()));
    }

    /** Puts text in front of the sketch, as Import Library does with #include lines. */
    public void insertAtTop(String text) {
        textarea.insert(text, 0);
        textarea.setCaretPosition(0);
    }

    /** Asks whether to save changes; false means the user cancelled. */
    public boolean checkModified() {
        if (!modified)
            return true;
        int answer = JOptionPane.showConfirmDialog(this, "Save changes to " + getTitle() + "?",
                                                   "Close", JOptionPane.YES_NO_CANCEL_OPTION);
        if (answer == JOptionPane.CANCEL_OPTION || answer == JOptionPane.CLOSED_OPTION)
            return false;
        return answer == JOptionPane.NO_OPTION || handleSave();
    }
}
