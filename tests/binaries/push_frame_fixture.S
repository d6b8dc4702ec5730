# A library that registers an exception frame in the push form (push the
# handler, push the previous frame from %fs:0, store %esp to %fs:0) and is
# linked NO_SEH, which the binary check must refuse: the handler would never
# run.
	.text
	.globl	_FixtureEntry@12
_FixtureEntry@12:
	movl	$1, %eax
	ret	$12

# int Guarded(void (*call)(void)): calls `call` inside the frame.
	.globl	_Guarded
_Guarded:
	movl	4(%esp), %eax
	pushl	$_Handler
	pushl	%fs:0
	movl	%esp, %fs:0
	call	*%eax
	popl	%fs:0
	addl	$4, %esp
	xorl	%eax, %eax
	ret

# Lets every exception pass on.
_Handler:
	movl	$1, %eax
	ret
