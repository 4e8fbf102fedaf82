/* The program's icon pictures, compiled in: the program reads nothing from
   beside itself. Found through the assembler's include path (program/icons/). */
#if defined(__ELF__)
	.section .rodata.zw_window_icon,"a"
#else
	.section .rdata,"dr"
#endif
	.globl zw_icon_16, zw_icon_16_end, zw_icon_32, zw_icon_32_end, zw_icon_48, zw_icon_48_end
zw_icon_16:
	.incbin "zorvikware-16.png"
zw_icon_16_end:
zw_icon_32:
	.incbin "zorvikware-32.png"
zw_icon_32_end:
zw_icon_48:
	.incbin "zorvikware-48.png"
zw_icon_48_end:
#if defined(__ELF__)
	.section .note.GNU-stack,"",%progbits
#endif
