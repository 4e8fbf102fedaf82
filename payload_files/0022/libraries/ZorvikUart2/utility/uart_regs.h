/* utility/uart_regs.h - frame formats for ZorvikUart2::begin
 *
 * Copyright (c) Zorvik Labs. Free to use, copy and change.
 */

#ifndef ZORVIKUART2_REGS_H
#define ZORVIKUART2_REGS_H

/* UCSR1C values: data bits, parity, stop bits */
#define UART2_8N1 0x06
#define UART2_8N2 0x0E
#define UART2_7E1 0x24
#define UART2_8E1 0x26
#define UART2_8O1 0x36

#endif
