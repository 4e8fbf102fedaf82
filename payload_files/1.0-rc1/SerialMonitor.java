/*
 * SerialMonitor - a window that shows what a Zorvik board prints and sends
 * what the user types. The board's USB serial port is reached through the
 * zorvik_gateway tool, which relays the port to a local TCP socket, so the
 * editor needs no native serial library of its own.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app;

import java.awt.BorderLayout;
import java.awt.Font;
import java.awt.event.ActionEvent;
import java.awt.event.ActionListener;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.Socket;

import javax.swing.JButton;
import javax.swing.JCheckBox;
import javax.swing.JComboBox;
import javax.swing.JFrame;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.JTextArea;
import javax.swing.JTextField;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

public class SerialMonitor extends JFrame {
    private static final long serialVersionUID = 1L;
    static final String[] LINE_ENDINGS = { "No line ending", "Newline", "Carriage return", "Both NL & CR" };
    static final int GATEWAY_PORT = 28541;

    private final JTextArea text = new JTextArea(16, 60);
    private final JTextField input = new JTextField(40);
    private final JCheckBox autoscroll = new JCheckBox("Autoscroll", true);
    private final JCheckBox timestamps = new JCheckBox("Show timestamp", false);
    static final String[] BAUD_RATES = { "300", "1200", "9600", "19200", "57600", "115200" };
    private final JComboBox<String> baud = new JComboBox<String>(BAUD_RATES);
    private boolean lineStart = true;
    private final JComboBox<String> lineEnding = new JComboBox<String>(LINE_ENDINGS);
    private final StringBuffer pending = new StringBuffer();
    private final String port;
    private Socket socket;
    private Thread reader;
    private Timer flusher;

    public SerialMonitor(String port) {
        super(port);
        this.port = port;
        text.setEditable(false);
        text.setFont(new Font("Monospaced", Font.PLAIN, 12));

        JButton send = new JButton("Send");
        send.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                sendInput();
            }
        });
        input.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                sendInput();
            }
        });
        input.addKeyListener(new KeyAdapter() {
            public void keyPressed(KeyEvent e) {
                if (e.getKeyCode() == KeyEvent.VK_ESCAPE)
                    input.setText("");
            }
        });
        JButton clear = new JButton("Clear");
        clear.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                text.setText("");
            }
        });
        lineEnding.setSelectedIndex(Base.getIntPreference("serial.line_ending", 1));
        lineEnding.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.setPreference("serial.line_ending", String.valueOf(lineEnding.getSelectedIndex()));
            }
        });

        timestamps.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.setPreference("serial.timestamps", String.valueOf(timestamps.isSelected()));
            }
        });
        timestamps.setSelected(Base.getBooleanPreference("serial.timestamps"));
        // A Zorvik board's USB serial port runs at USB speed whatever the rate;
        // the rate matters only for the board's second, hardware serial port.
        baud.setSelectedItem(Base.getPreference("serial.baud") == null ? "9600" : Base.getPreference("serial.baud"));
        baud.addActionListener(new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                Base.setPreference("serial.baud", (String) baud.getSelectedItem());
                sendCommand("BAUD " + baud.getSelectedItem());
            }
        });

        JPanel top = new JPanel(new BorderLayout());
        top.add(input, BorderLayout.CENTER);
        top.add(send, BorderLayout.EAST);
        JPanel bottom = new JPanel();
        bottom.add(autoscroll);
        bottom.add(timestamps);
        bottom.add(baud);
        bottom.add(lineEnding);
        bottom.add(clear);
        getContentPane().add(top, BorderLayout.NORTH);
        getContentPane().add(new JScrollPane(text), BorderLayout.CENTER);
        getContentPane().add(bottom, BorderLayout.SOUTH);
        pack();

        addWindowListener(new WindowAdapter() {
            public void windowClosing(WindowEvent e) {
                close();
            }
        });
        // Text from the board arrives on the reader thread; it is shown in batches.
        flusher = new Timer(33, new ActionListener() {
            public void actionPerformed(ActionEvent e) {
                flushPending();
            }
        });
    }

    public String getPort() {
        return port;
    }

    public void open() throws IOException {
        socket = new Socket("127.0.0.1", GATEWAY_PORT);
        OutputStream out = socket.getOutputStream();
        out.write(("OPEN " + port + "\n").getBytes("US-ASCII"));
        out.flush();
        final InputStream in = socket.getInputStream();
        reader = new Thread(new Runnable() {
            public void run() {
                byte[] buffer = new byte[256];
                try {
                    int count;
                    while ((count = in.read(buffer)) > 0)
                        pending.append(new String(buffer, 0, count, "ISO-8859-1"));
                } catch (IOException e) {
                    pending.append("\n[serial port closed]\n");
                }
            }
        }, "serial reader " + port);
        reader.setDaemon(true);
        reader.start();
        flusher.start();
        setVisible(true);
    }

    void flushPending() {
        if (pending.length() == 0)
            return;
        final String chunk;
        synchronized (pending) {
            chunk = pending.toString();
            pending.setLength(0);
        }
        if (!timestamps.isSelected()) {
            text.append(chunk);
        } else {
            StringBuilder stamped = new StringBuilder();
            String now = new java.text.SimpleDateFormat("HH:mm:ss.SSS").format(new java.util.Date());
            for (char c : chunk.toCharArray()) {
                if (lineStart)
                    stamped.append(now).append(" -> ");
                stamped.append(c);
                lineStart = c == '\n';
            }
            text.append(stamped.toString());
        }
        if (autoscroll.isSelected()) {
            SwingUtilities.invokeLater(new Runnable() {
                public void run() {
                    text.setCaretPosition(text.getDocument().getLength());
                }
            });
        }
    }

    void sendCommand(String command) {
        if (socket == null)
            return;
        try {
            OutputStream out = socket.getOutputStream();
            out.write(("\u0000" + command + "\n").getBytes("US-ASCII"));
            out.flush();
        } catch (IOException e) {
            text.append("\n[gateway: " + e.getMessage() + "]\n");
        }
    }

    void sendInput() {
        String line = input.getText();
        switch (lineEnding.getSelectedIndex()) {
        case 1: line += "\n"; break;
        case 2: line += "\r"; break;
        case 3: line += "\r\n"; break;
        default: break;
        }
        input.setText("");
        if (socket == null)
            return;
        try {
            OutputStream out = socket.getOutputStream();
            out.write(line.getBytes("ISO-8859-1"));
            out.flush();
        } catch (IOException e) {
            text.append("\n[cannot send: " + e.getMessage() + "]\n");
        }
    }

    public void close() {
        flusher.stop();
        if (socket != null) {
            try {
                socket.close();
            } catch (IOException ignored) {
            }
            socket = null;
        }
        setVisible(false);
    }
}
